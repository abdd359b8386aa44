#include "recording/CaptureStream.h"
#include "recording/SoundInputProbe.h"

#include <pulse/error.h>
#include <pulse/simple.h>

namespace {

MMRESULT FromPulseError(int e)
{
    switch (e) {
    case PA_ERR_CONNECTIONREFUSED:
    case PA_ERR_INVALIDSERVER:
    case PA_ERR_CONNECTIONTERMINATED:
    case PA_ERR_TIMEOUT:
    case PA_ERR_KILLED:
    case PA_ERR_ACCESS:
    case PA_ERR_AUTHKEY:
        return MMSYSERR_NODRIVER;
    case PA_ERR_NOENTITY:
        return MMSYSERR_BADDEVICEID;
    case PA_ERR_INVALID:
    case PA_ERR_NOTSUPPORTED:
        return WAVERR_BADFORMAT;
    default:
        return MMSYSERR_ERROR;
    }
}

} // namespace

std::unique_ptr<TCaptureStream> TCaptureStream::Open(const WAVEFORMATEX &format,
                                                     std::size_t fragmentBytes, MMRESULT &error)
{
    if (format.wFormatTag != WAVE_FORMAT_PCM || format.wBitsPerSample != 16
        || format.nChannels < 1 || format.nChannels > 2 || format.nSamplesPerSec == 0) {
        error = WAVERR_BADFORMAT;
        return nullptr;
    }
    // Never start a server of our own: without one there is nothing to record.
    switch (ProbeSoundInput()) {
    case SoundInput::NoServer:
        error = MMSYSERR_NODRIVER;
        return nullptr;
    case SoundInput::NoSource:
        error = MMSYSERR_BADDEVICEID;
        return nullptr;
    case SoundInput::Present:
        break;
    }
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = format.nSamplesPerSec;
    spec.channels = std::uint8_t(format.nChannels);
    pa_buffer_attr attr{};
    attr.maxlength = std::uint32_t(-1);
    attr.tlength = std::uint32_t(-1);
    attr.prebuf = std::uint32_t(-1);
    attr.minreq = std::uint32_t(-1);
    attr.fragsize = std::uint32_t(fragmentBytes);
    int e = 0;
    pa_simple *s = pa_simple_new(nullptr, "Ondravelix", PA_STREAM_RECORD, "@DEFAULT_MONITOR@",
                                 "Recording", &spec, nullptr, &attr, &e);
    if (!s) {
        error = FromPulseError(e);
        return nullptr;
    }
    error = MMSYSERR_NOERROR;
    return std::unique_ptr<TCaptureStream>(new TCaptureStream(s));
}

TCaptureStream::~TCaptureStream()
{
    pa_simple_free(stream_);
}

MMRESULT TCaptureStream::Read(void *data, std::size_t bytes)
{
    int e = 0;
    if (pa_simple_read(stream_, data, bytes, &e) < 0)
        return FromPulseError(e);
    return MMSYSERR_NOERROR;
}

void TCaptureStream::Flush()
{
    pa_simple_flush(stream_, nullptr);
}
