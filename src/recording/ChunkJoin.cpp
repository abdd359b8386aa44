#include "recording/ChunkJoin.h"

#include <algorithm>
#include <cstdlib>

ChunkCut JoinCut(std::size_t length, std::size_t silentTail, std::size_t delay, std::size_t frame)
{
    // Lengths that fill whole frames: k * frame - delay, for k frames.
    const std::size_t fewest = delay / frame + 1;
    const std::size_t wanted = length > delay ? length - delay : 0;
    std::size_t k = std::max(fewest, (wanted + delay + frame / 2) / frame);
    const std::size_t shortest = length - std::min(silentTail, length);
    while (k * frame - delay < shortest)
        ++k;
    return {k * frame - delay, k};
}

std::size_t SilentTail(const std::int16_t *pcm, std::size_t count, int threshold)
{
    std::size_t n = 0;
    while (n < count && std::abs(int(pcm[count - 1 - n])) <= threshold)
        ++n;
    return n;
}
