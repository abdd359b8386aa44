#pragma once
#include "recording/Resampler.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Encodes pieces of mono speech, one after another, into MP3 frames of a
// "Bitrate" format, each piece with an encoder of its own, so that pieces can
// be encoded on several threads and their frames joined in order (see
// ChunkJoin). The samples are converted to the MP3 rate and scaled by the
// speech volume on the way.
class Mp3ChunkEncoder {
public:
    // inputRate: the rate of the samples given; volume 0..255 plays at
    // volume/255 of full scale.
    Mp3ChunkEncoder(std::uint32_t bitrateIndex, int inputRate, std::uint8_t volume);

    struct Piece {
        std::vector<std::uint8_t> frames;   // whole frames
        std::size_t frameCount = 0;
        std::uint64_t samples = 0;          // per channel at the MP3 rate, the frames' span
    };

    // pcm holds count samples, the last silentTail of them silence. A piece
    // that another follows (followed) keeps only the frames up to where the
    // next one's begin; the last piece keeps all, the encoder's flush included.
    bool Encode(const std::int16_t *pcm, std::size_t count, std::size_t silentTail, bool followed, Piece &out);

private:
    std::uint32_t bitrateIndex_;
    double ratio_;
    Resampler resampler_;
    std::vector<std::int16_t> converted_;
    std::vector<std::int16_t> interleaved_;
};
