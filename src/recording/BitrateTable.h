#pragma once
#include <QString>
#include <array>
#include <cstdint>

// The recording formats: a "Bitrate" index 0..8 is stereo at BitrateTable[i],
// 9..17 mono at BitrateTable[i - 9].
inline constexpr std::array<std::uint8_t, 9> BitrateTable{128, 112, 96, 80, 64, 56, 48, 40, 32};
inline constexpr std::uint32_t DefaultBitrateIndex = 17;
inline constexpr std::uint32_t BitrateIndexCount = 18;

// The labels of the format list, in index order.
extern const std::array<QString, BitrateIndexCount> FormatLabels;

struct RecordFormat {
    bool stereo;
    std::uint32_t kbps;
    std::uint16_t channels() const { return stereo ? 2 : 1; }
};

// A stored index outside the list falls back to the default.
std::uint32_t ValidBitrateIndex(std::uint32_t index);
RecordFormat FormatOfBitrate(std::uint32_t index);
