#include "recording/LameEncoder.h"

#include <lame/lame.h>

namespace {

struct LameStream {
    lame_t lame = nullptr;
    int channels = 2;
    std::uint32_t chunkSamples = 0;   // all channels together
    std::uint32_t outBufferSize = 0;
};

LameStream *StreamOf(HBE_STREAM handle) { return reinterpret_cast<LameStream *>(handle); }

int QualityOf(std::uint16_t nQuality)
{
    const int low = nQuality & 0xFF;
    const int high = (nQuality >> 8) & 0xFF;
    if (low <= 9 && high == (~low & 0xFF))
        return low;
    return DefaultLameQuality;
}

} // namespace

BE_ERR beInitStream(const BE_CONFIG *config, std::uint32_t *samples, std::uint32_t *bufferSize,
                    HBE_STREAM *stream)
{
    if (!config || !samples || !bufferSize || !stream)
        return BE_ERR_INVALID_FORMAT_PARAMETERS;
    *samples = 0;
    *bufferSize = 0;
    *stream = 0;
    if (config->dwConfig != BE_CONFIG_LAME)
        return BE_ERR_INVALID_FORMAT;
    const auto &c = config->format.LHV1;
    if (c.nMode < BE_MP3_MODE_STEREO || c.nMode > BE_MP3_MODE_MONO || c.bEnableVBR)
        return BE_ERR_INVALID_FORMAT_PARAMETERS;

    auto *s = new LameStream;
    s->lame = lame_init();
    if (!s->lame) {
        delete s;
        return BE_ERR_NO_MORE_HANDLES;
    }
    s->channels = c.nMode == BE_MP3_MODE_MONO ? 1 : 2;
    lame_t l = s->lame;
    lame_set_num_channels(l, s->channels);
    lame_set_in_samplerate(l, int(c.dwSampleRate));
    // Without an explicit output rate the library picks one by bit rate
    // (mono 32 kbit/s would come out at 22050 Hz).
    lame_set_out_samplerate(l, int(c.dwReSampleRate ? c.dwReSampleRate : c.dwSampleRate));
    lame_set_mode(l, MPEG_mode(c.nMode));
    lame_set_VBR(l, vbr_off);
    lame_set_brate(l, int(c.dwBitrate));
    lame_set_quality(l, QualityOf(c.nQuality));
    lame_set_copyright(l, c.bCopyright ? 1 : 0);
    lame_set_original(l, c.bOriginal ? 1 : 0);
    lame_set_error_protection(l, c.bCRC ? 1 : 0);
    lame_set_extension(l, c.bPrivate ? 1 : 0);
    lame_set_strict_ISO(l, c.bStrictIso ? 1 : 0);
    lame_set_disable_reservoir(l, c.bNoRes ? 1 : 0);
    lame_set_emphasis(l, int(c.dwEmphasis));
    // The caller writes a stream of plain frames behind its own tag and never
    // seeks back: no info frame, no tags of the library's own.
    lame_set_bWriteVbrTag(l, 0);
    lame_set_write_id3tag_automatic(l, 0);
    if (lame_init_params(l) < 0) {
        lame_close(l);
        delete s;
        return BE_ERR_INVALID_FORMAT_PARAMETERS;
    }
    const int frame = lame_get_framesize(l);
    s->chunkSamples = std::uint32_t(frame * s->channels);
    // The library's worst case for n samples per channel is 1.25 n + 7200.
    s->outBufferSize = std::uint32_t(frame + frame / 4 + 7200 + 1);
    *samples = s->chunkSamples;
    *bufferSize = s->outBufferSize;
    *stream = reinterpret_cast<HBE_STREAM>(s);
    return BE_ERR_SUCCESSFUL;
}

BE_ERR beEncodeChunk(HBE_STREAM stream, std::uint32_t samples, const std::int16_t *pcm,
                     std::uint8_t *output, std::uint32_t *outputBytes)
{
    LameStream *s = StreamOf(stream);
    if (outputBytes)
        *outputBytes = 0;
    if (!s || !outputBytes || !output)
        return BE_ERR_INVALID_HANDLE;
    if (samples > s->chunkSamples)
        return BE_ERR_BUFFER_TOO_SMALL;
    if (samples == 0)
        return BE_ERR_SUCCESSFUL;
    if (!pcm)
        return BE_ERR_INVALID_FORMAT_PARAMETERS;
    // An odd sample in stereo has no partner in its frame and is dropped.
    const int perChannel = int(samples) / s->channels;
    auto *in = const_cast<short *>(reinterpret_cast<const short *>(pcm));
    const int n = s->channels == 1
                      ? lame_encode_buffer(s->lame, in, in, perChannel, output, int(s->outBufferSize))
                      : lame_encode_buffer_interleaved(s->lame, in, perChannel, output,
                                                       int(s->outBufferSize));
    if (n < 0)
        return BE_ERR_BUFFER_TOO_SMALL;
    *outputBytes = std::uint32_t(n);
    return BE_ERR_SUCCESSFUL;
}

BE_ERR beDeinitStream(HBE_STREAM stream, std::uint8_t *output, std::uint32_t *outputBytes)
{
    LameStream *s = StreamOf(stream);
    if (outputBytes)
        *outputBytes = 0;
    if (!s || !outputBytes || !output)
        return BE_ERR_INVALID_HANDLE;
    const int n = lame_encode_flush(s->lame, output, int(s->outBufferSize));
    if (n < 0)
        return BE_ERR_BUFFER_TOO_SMALL;
    *outputBytes = std::uint32_t(n);
    return BE_ERR_SUCCESSFUL;
}

BE_ERR beCloseStream(HBE_STREAM stream)
{
    LameStream *s = StreamOf(stream);
    if (!s)
        return BE_ERR_INVALID_HANDLE;
    lame_close(s->lame);
    delete s;
    return BE_ERR_SUCCESSFUL;
}

std::uint32_t beEncoderDelay(HBE_STREAM stream)
{
    LameStream *s = StreamOf(stream);
    return s ? std::uint32_t(lame_get_encoder_delay(s->lame)) : 0;
}
