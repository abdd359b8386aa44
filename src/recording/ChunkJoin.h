#pragma once
#include <cstddef>
#include <cstdint>

// How pieces of sound encoded each by an encoder of its own follow one another
// in one MP3 stream without a gap. An encoder puts `delay` samples of silence
// before its input and writes frames of `frame` samples. A piece followed by
// another is encoded at a length at which delay + length fills whole frames,
// and only those frames are kept: the next piece's first frame then takes up
// exactly where they end. The length is the one nearest to the piece's length
// less the next encoder's delay, so that delay stands in for silence cut from
// this piece's end; only silence is ever cut, and zeros are added when the
// silence is too short.

struct ChunkCut {
    std::size_t length = 0;   // samples to encode (the piece cut or padded with zeros)
    std::size_t frames = 0;   // leading frames of the encoder's output to keep
};

// length: the piece's samples; silentTail: how many at its end are silence.
ChunkCut JoinCut(std::size_t length, std::size_t silentTail, std::size_t delay, std::size_t frame);

// How many samples at the end of pcm are no louder than threshold.
std::size_t SilentTail(const std::int16_t *pcm, std::size_t count, int threshold);
