#include "recording/Mp3ChunkEncoder.h"
#include "recording/ChunkJoin.h"
#include "recording/LameEncoder.h"
#include "recording/Mp3Config.h"
#include "recording/Mp3Frames.h"

#include <algorithm>

namespace {

// The converter's filter rings on a little past the end of the sound; that
// much of the silence is not counted as silence.
constexpr std::size_t FilterTail = 64;

struct Stream {
    HBE_STREAM handle = 0;
    ~Stream()
    {
        if (handle)
            beCloseStream(handle);
    }
};

} // namespace

Mp3ChunkEncoder::Mp3ChunkEncoder(std::uint32_t bitrateIndex, int inputRate, std::uint8_t volume)
    : bitrateIndex_(bitrateIndex), ratio_(double(Mp3SampleRate) / inputRate),
      resampler_(inputRate, Mp3SampleRate, volume / 255.0)
{
}

bool Mp3ChunkEncoder::Encode(const std::int16_t *pcm, std::size_t count, std::size_t silentTail, bool followed,
                             Piece &out)
{
    out = Piece{};
    const BE_CONFIG config = Mp3ConfigOfBitrate(bitrateIndex_);
    const int channels = config.format.LHV1.nMode == BE_MP3_MODE_MONO ? 1 : 2;
    Stream stream;
    std::uint32_t chunkSamples = 0, bufferSize = 0;
    if (beInitStream(&config, &chunkSamples, &bufferSize, &stream.handle) != BE_ERR_SUCCESSFUL
        || chunkSamples == 0)
        return false;
    const std::size_t frame = chunkSamples / std::uint32_t(channels);
    if (!resampler_.Convert(pcm, count, converted_))
        return false;

    ChunkCut cut{converted_.size(), 0};
    if (followed) {
        const double tail = double(silentTail) * ratio_;
        const std::size_t silent = tail > FilterTail ? std::size_t(tail) - FilterTail : 0;
        cut = JoinCut(converted_.size(), std::min(silent, converted_.size()), beEncoderDelay(stream.handle), frame);
        converted_.resize(cut.length, 0);
    }
    const std::int16_t *input = converted_.data();
    std::size_t inputSamples = converted_.size();
    if (channels == 2) {
        interleaved_.resize(converted_.size() * 2);
        for (std::size_t i = 0; i < converted_.size(); ++i)
            interleaved_[2 * i] = interleaved_[2 * i + 1] = converted_[i];
        input = interleaved_.data();
        inputSamples = interleaved_.size();
    }

    std::vector<std::uint8_t> buffer(bufferSize);
    std::vector<std::uint8_t> &bytes = out.frames;
    for (std::size_t offset = 0; offset < inputSamples;) {
        const std::uint32_t n = std::uint32_t(std::min<std::size_t>(chunkSamples, inputSamples - offset));
        std::uint32_t produced = 0;
        if (beEncodeChunk(stream.handle, n, input + offset, buffer.data(), &produced) != BE_ERR_SUCCESSFUL)
            return false;
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + produced);
        offset += n;
    }
    std::uint32_t produced = 0;
    if (beDeinitStream(stream.handle, buffer.data(), &produced) != BE_ERR_SUCCESSFUL)
        return false;
    bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + produced);

    bool complete = false;
    const std::vector<std::size_t> starts = Mp3FrameStarts(bytes.data(), bytes.size(), &complete);
    if (!complete)
        return false;
    std::size_t keep = starts.size();
    if (followed && cut.frames < keep) {
        keep = cut.frames;
        bytes.resize(starts[keep]);
    }
    out.frameCount = keep;
    out.samples = std::uint64_t(keep) * frame;
    return true;
}
