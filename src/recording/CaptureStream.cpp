#include "recording/CaptureStream.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include <algorithm>
#include <chrono>
#include <cstring>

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

void SignalLoop(pa_threaded_mainloop *loop) { pa_threaded_mainloop_signal(loop, 0); }

void OnContextState(pa_context *, void *loop) { SignalLoop(static_cast<pa_threaded_mainloop *>(loop)); }
void OnStreamState(pa_stream *, void *loop) { SignalLoop(static_cast<pa_threaded_mainloop *>(loop)); }
void OnStreamRead(pa_stream *, std::size_t, void *loop)
{
    SignalLoop(static_cast<pa_threaded_mainloop *>(loop));
}

void Unref(pa_operation *op)
{
    if (op)
        pa_operation_unref(op);
}

} // namespace

std::unique_ptr<CaptureStream> CaptureStream::Open(const WAVEFORMATEX &format,
                                                     std::size_t fragmentBytes, MMRESULT &error)
{
    error = MMSYSERR_NOERROR;
    if (format.wFormatTag != WAVE_FORMAT_PCM || format.wBitsPerSample != 16
        || format.nChannels < 1 || format.nChannels > 2 || format.nSamplesPerSec == 0) {
        error = WAVERR_BADFORMAT;
        return nullptr;
    }
    std::unique_ptr<CaptureStream> s(new CaptureStream);
    s->loop_ = pa_threaded_mainloop_new();
    if (!s->loop_ || pa_threaded_mainloop_start(s->loop_) < 0) {
        error = MMSYSERR_NOMEM;
        return nullptr;
    }
    pa_threaded_mainloop *loop = s->loop_;
    pa_threaded_mainloop_lock(loop);
    auto fail = [&](MMRESULT e) {
        pa_threaded_mainloop_unlock(loop);
        error = e;
        return nullptr;
    };

    // Never start a server of our own: without one there is nothing to record.
    s->context_ = pa_context_new(pa_threaded_mainloop_get_api(loop), "Ondravelix");
    if (!s->context_)
        return fail(MMSYSERR_NOMEM);
    pa_context_set_state_callback(s->context_, OnContextState, loop);
    if (pa_context_connect(s->context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return fail(FromPulseError(pa_context_errno(s->context_)));
    for (;;) {
        const pa_context_state_t st = pa_context_get_state(s->context_);
        if (st == PA_CONTEXT_READY)
            break;
        if (!PA_CONTEXT_IS_GOOD(st))
            return fail(FromPulseError(pa_context_errno(s->context_)));
        pa_threaded_mainloop_wait(loop);
    }

    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = format.nSamplesPerSec;
    spec.channels = std::uint8_t(format.nChannels);
    s->stream_ = pa_stream_new(s->context_, "Recording", &spec, nullptr);
    if (!s->stream_)
        return fail(FromPulseError(pa_context_errno(s->context_)));
    pa_stream_set_state_callback(s->stream_, OnStreamState, loop);
    pa_stream_set_read_callback(s->stream_, OnStreamRead, loop);
    pa_buffer_attr attr{};
    attr.maxlength = std::uint32_t(-1);
    attr.tlength = std::uint32_t(-1);
    attr.prebuf = std::uint32_t(-1);
    attr.minreq = std::uint32_t(-1);
    attr.fragsize = std::uint32_t(fragmentBytes);
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
    if (pa_stream_connect_record(s->stream_, "@DEFAULT_MONITOR@", &attr, flags) < 0)
        return fail(FromPulseError(pa_context_errno(s->context_)));
    for (;;) {
        const pa_stream_state_t st = pa_stream_get_state(s->stream_);
        if (st == PA_STREAM_READY)
            break;
        if (!PA_STREAM_IS_GOOD(st))
            return fail(FromPulseError(pa_context_errno(s->context_)));
        pa_threaded_mainloop_wait(loop);
    }
    pa_threaded_mainloop_unlock(loop);
    return s;
}

CaptureStream::~CaptureStream()
{
    Dispose();
}

void CaptureStream::Dispose()
{
    if (!loop_)
        return;
    pa_threaded_mainloop_lock(loop_);
    if (stream_) {
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_read_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }
    if (context_) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
}

void CaptureStream::SetRunning(bool running)
{
    pa_threaded_mainloop_lock(loop_);
    if (running) {
        // Nothing from before the start.
        if (fragment_)
            pa_stream_drop(stream_);
        fragment_ = nullptr;
        fragmentSize_ = fragmentOffset_ = 0;
        Unref(pa_stream_flush(stream_, nullptr, nullptr));
    }
    Unref(pa_stream_cork(stream_, running ? 0 : 1, nullptr, nullptr));
    pa_threaded_mainloop_unlock(loop_);
}

void CaptureStream::Interrupt()
{
    pa_threaded_mainloop_lock(loop_);
    interrupted_ = true;
    pa_threaded_mainloop_signal(loop_, 0);
    pa_threaded_mainloop_unlock(loop_);
}

MMRESULT CaptureStream::Read(void *data, std::size_t bytes, std::size_t &got)
{
    got = 0;
    auto *out = static_cast<char *>(data);
    MMRESULT result = MMSYSERR_NOERROR;
    pa_threaded_mainloop_lock(loop_);
    while (got < bytes) {
        if (interrupted_) {
            interrupted_ = false;
            break;
        }
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))
            || !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) {
            const int e = pa_context_errno(context_);
            result = e ? FromPulseError(e) : MMSYSERR_NODRIVER;
            break;
        }
        if (!fragment_ && fragmentSize_ == 0) {
            const void *p = nullptr;
            std::size_t n = 0;
            if (pa_stream_peek(stream_, &p, &n) < 0) {
                result = FromPulseError(pa_context_errno(context_));
                break;
            }
            if (n == 0) {
                pa_threaded_mainloop_wait(loop_);
                continue;
            }
            if (!p) {   // a hole in the stream: nothing to copy
                pa_stream_drop(stream_);
                continue;
            }
            fragment_ = static_cast<const char *>(p);
            fragmentSize_ = n;
            fragmentOffset_ = 0;
        }
        const std::size_t n = std::min(bytes - got, fragmentSize_ - fragmentOffset_);
        std::memcpy(out + got, fragment_ + fragmentOffset_, n);
        got += n;
        fragmentOffset_ += n;
        if (fragmentOffset_ == fragmentSize_) {
            pa_stream_drop(stream_);
            fragment_ = nullptr;
            fragmentSize_ = fragmentOffset_ = 0;
        }
    }
    pa_threaded_mainloop_unlock(loop_);
    return result;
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

SoundInput CaptureStream::Probe(int timeoutMs)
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
