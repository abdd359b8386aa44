#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The headers of MPEG audio Layer III frames, as the encoder writes them.
struct Mp3FrameHeader {
    int length = 0;       // bytes, header included
    int samples = 0;      // per channel
    int rate = 0;         // Hz
    int channels = 0;
};

// The header at p (at least 4 bytes); nothing when these bytes do not begin
// a Layer III frame of a fixed bit rate.
std::optional<Mp3FrameHeader> ParseMp3FrameHeader(const std::uint8_t *p, std::size_t size);

// Where each frame of a run of whole frames begins. Stops at the first byte
// that does not begin a frame or at a frame cut short; complete says whether
// the run filled all size bytes.
std::vector<std::size_t> Mp3FrameStarts(const std::uint8_t *data, std::size_t size, bool *complete = nullptr);
