#include "recording/Mp3Frames.h"

namespace {

constexpr int Mpeg1Kbps[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
constexpr int Mpeg2Kbps[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
constexpr int Mpeg1Rates[4] = {44100, 48000, 32000, 0};

} // namespace

std::optional<Mp3FrameHeader> ParseMp3FrameHeader(const std::uint8_t *p, std::size_t size)
{
    if (size < 4 || p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int version = (p[1] >> 3) & 3;   // 0: 2.5, 1: reserved, 2: 2, 3: 1
    const int layer = (p[1] >> 1) & 3;     // 1: Layer III
    const int kbpsIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    if (version == 1 || layer != 1 || rateIndex == 3)
        return std::nullopt;
    const bool mpeg1 = version == 3;
    const int kbps = mpeg1 ? Mpeg1Kbps[kbpsIndex] : Mpeg2Kbps[kbpsIndex];
    if (kbps == 0)
        return std::nullopt;
    Mp3FrameHeader h;
    h.rate = Mpeg1Rates[rateIndex] / (mpeg1 ? 1 : version == 2 ? 2 : 4);
    h.samples = mpeg1 ? 1152 : 576;
    h.channels = (p[3] >> 6) == 3 ? 1 : 2;
    const int padding = (p[2] >> 1) & 1;
    h.length = (h.samples / 8) * kbps * 1000 / h.rate + padding;
    return h;
}

std::vector<std::size_t> Mp3FrameStarts(const std::uint8_t *data, std::size_t size, bool *complete)
{
    std::vector<std::size_t> starts;
    std::size_t offset = 0;
    while (offset < size) {
        const auto h = ParseMp3FrameHeader(data + offset, size - offset);
        if (!h || std::size_t(h->length) > size - offset)
            break;
        starts.push_back(offset);
        offset += std::size_t(h->length);
    }
    if (complete)
        *complete = offset == size;
    return starts;
}
