#include "recording/CaptureStream.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/simple.h>

#include <chrono>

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
    switch (Probe()) {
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

namespace {

struct ProbeState {
    bool done = false;
    int sources = 0;
};

void OnSource(pa_context *, const pa_source_info *info, int eol, void *userdata)
{
    auto *state = static_cast<ProbeState *>(userdata);
    if (eol) {
        state->done = true;
        return;
    }
    if (info)
        ++state->sources;
}

} // namespace

SoundInput TCaptureStream::Probe(int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    pa_mainloop *loop = pa_mainloop_new();
    if (!loop)
        return SoundInput::NoServer;
    pa_context *context = pa_context_new(pa_mainloop_get_api(loop), "Ondravelix");
    SoundInput result = SoundInput::NoServer;
    ProbeState state;
    pa_operation *op = nullptr;
    auto iterate = [&] {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        if (pa_mainloop_prepare(loop, int(left.count())) < 0 || pa_mainloop_poll(loop) < 0
            || pa_mainloop_dispatch(loop) < 0)
            return false;
        return true;
    };
    auto connected = [&] {
        if (!context || pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return false;
        for (;;) {
            const pa_context_state_t s = pa_context_get_state(context);
            if (s == PA_CONTEXT_READY)
                return true;
            if (!PA_CONTEXT_IS_GOOD(s) || !iterate())
                return false;
        }
    };
    if (connected()) {
        op = pa_context_get_source_info_list(context, OnSource, &state);
        while (op && !state.done && pa_context_get_state(context) == PA_CONTEXT_READY) {
            if (!iterate())
                break;
        }
        if (state.done)
            result = state.sources > 0 ? SoundInput::Present : SoundInput::NoSource;
    }
    if (op) {
        pa_operation_cancel(op);
        pa_operation_unref(op);
    }
    if (context) {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    pa_mainloop_free(loop);
    return result;
}
