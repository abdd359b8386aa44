#include "speech/AudioDestination.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <thread>

struct AudioDestination::Impl {
    pa_threaded_mainloop *loop = nullptr;
    pa_context *ctx = nullptr;   // replaced when the server has gone; lock held

    ~Impl()
    {
        if (!loop)
            return;
        pa_threaded_mainloop_lock(loop);
        DropContext();
        pa_threaded_mainloop_unlock(loop);
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
    }

    void DropContext()
    {
        if (!ctx)
            return;
        pa_context_set_state_callback(ctx, nullptr, nullptr);
        pa_context_disconnect(ctx);
        pa_context_unref(ctx);
        ctx = nullptr;
    }

    // With the lock held: a ready connection, made again when the server went
    // away (a server killed and restarted, or one that has come back).
    bool EnsureReady(int timeoutMs);
};

struct AudioDestination::Stream::State {
    std::shared_ptr<Impl> dest;
    pa_stream *s = nullptr;
    pa_operation *drainOp = nullptr;
    StreamEvents events;
    int rate = 0;
    bool cancelled = false;
    bool failed = false;
    bool drained = false;
    bool wroteAny = false;

    void Signal() { pa_threaded_mainloop_signal(dest->loop, 0); }

    // The server thread may still call a callback of a stream being torn down;
    // clearing them first keeps it from reaching freed state. Lock held.
    void Detach()
    {
        if (!s)
            return;
        pa_stream_set_state_callback(s, nullptr, nullptr);
        pa_stream_set_write_callback(s, nullptr, nullptr);
        pa_stream_set_started_callback(s, nullptr, nullptr);
        if (drainOp) {
            pa_operation_cancel(drainOp);
            pa_operation_unref(drainOp);
            drainOp = nullptr;
        }
    }

    static void OnState(pa_stream *stream, void *user)
    {
        auto *st = static_cast<State *>(user);
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
            st->failed = true;
        st->Signal();
    }
    static void OnWrite(pa_stream *, size_t, void *user) { static_cast<State *>(user)->Signal(); }
    static void OnStarted(pa_stream *, void *user)
    {
        auto *st = static_cast<State *>(user);
        if (st->events.started)
            st->events.started();
    }
    static void OnTiming(pa_stream *, int, void *user) { static_cast<State *>(user)->Signal(); }
    static void OnDrain(pa_stream *, int success, void *user)
    {
        auto *st = static_cast<State *>(user);
        if (success)
            st->drained = true;
        else
            st->failed = true;
        st->Signal();
    }
};

namespace {

class Locked {
public:
    explicit Locked(pa_threaded_mainloop *loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~Locked() { pa_threaded_mainloop_unlock(loop_); }
    Locked(const Locked &) = delete;
    Locked &operator=(const Locked &) = delete;

private:
    pa_threaded_mainloop *loop_;
};

pa_cvolume StreamVolume(std::uint8_t volume)
{
    // The program's volume scales its own speech linearly: v -> v/255 of full scale.
    pa_cvolume cv;
    pa_cvolume_set(&cv, 1, volume == 0 ? PA_VOLUME_MUTED : pa_sw_volume_from_linear(volume / 255.0));
    return cv;
}

// A server that has come back answers at once; one that hangs must not hold
// up the speech thread for long.
constexpr int ReconnectTimeoutMs = 2000;

void ContextStateChanged(pa_context *, void *user)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(user), 0);
}

} // namespace

AudioDestination::AudioDestination(std::shared_ptr<Impl> impl) : d_(std::move(impl)) {}
AudioDestination::~AudioDestination() = default;

bool AudioDestination::Impl::EnsureReady(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool tried = false;
    for (;;) {
        const pa_context_state_t state = ctx ? pa_context_get_state(ctx) : PA_CONTEXT_FAILED;
        if (state == PA_CONTEXT_READY)
            return true;
        if (!PA_CONTEXT_IS_GOOD(state)) {
            // A failed context never recovers: only a new one reaches a
            // server that has come back. One attempt per call.
            if (tried)
                return false;
            tried = true;
            DropContext();
            ctx = pa_context_new(pa_threaded_mainloop_get_api(loop), "Ondravelix");
            if (!ctx)
                return false;
            pa_context_set_state_callback(ctx, ContextStateChanged, loop);
            // Never start a server of our own: without one there is no speech.
            if (pa_context_connect(ctx, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
                return false;
            continue;
        }
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // A hung server must not hang the caller, so poll against a deadline
        // rather than wait for a state change that may never come.
        pa_threaded_mainloop_unlock(loop);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        pa_threaded_mainloop_lock(loop);
    }
}

std::unique_ptr<AudioDestination> AudioDestination::Connect(int timeoutMs)
{
    auto impl = std::make_shared<Impl>();
    impl->loop = pa_threaded_mainloop_new();
    if (!impl->loop)
        return nullptr;
    if (pa_threaded_mainloop_start(impl->loop) < 0)
        return nullptr;
    pa_threaded_mainloop_lock(impl->loop);
    const bool ready = impl->EnsureReady(timeoutMs);
    pa_threaded_mainloop_unlock(impl->loop);
    if (!ready)
        return nullptr;
    return std::unique_ptr<AudioDestination>(new AudioDestination(std::move(impl)));
}

std::unique_ptr<AudioDestination::Stream>
AudioDestination::OpenStream(int sampleRate, std::uint8_t volume, StreamEvents events)
{
    auto st = std::make_shared<Stream::State>();
    st->dest = d_;
    st->events = std::move(events);
    st->rate = sampleRate;
    pa_sample_spec spec{PA_SAMPLE_S16NE, std::uint32_t(sampleRate), 1};
    auto stream = std::unique_ptr<Stream>(new Stream(st));
    Locked lock(d_->loop);
    if (!d_->EnsureReady(ReconnectTimeoutMs))
        return nullptr;
    st->s = pa_stream_new(d_->ctx, "Speech", &spec, nullptr);
    if (!st->s)
        return nullptr;
    pa_stream_set_state_callback(st->s, Stream::State::OnState, st.get());
    pa_stream_set_write_callback(st->s, Stream::State::OnWrite, st.get());
    pa_stream_set_started_callback(st->s, Stream::State::OnStarted, st.get());
    // A short buffer keeps the start, the end and a reset close to what is heard;
    // the engine synthesises many times faster than real time, so it stays full.
    pa_buffer_attr attr;
    attr.maxlength = std::uint32_t(-1);
    attr.tlength = std::uint32_t(pa_usec_to_bytes(80 * 1000, &spec));
    attr.prebuf = std::uint32_t(pa_usec_to_bytes(20 * 1000, &spec));
    attr.minreq = std::uint32_t(-1);
    attr.fragsize = std::uint32_t(-1);
    const pa_cvolume cv = StreamVolume(volume);
    if (pa_stream_connect_playback(st->s, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, &cv, nullptr) < 0)
        return nullptr;
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(st->s);
        if (state == PA_STREAM_READY)
            return stream;
        if (!PA_STREAM_IS_GOOD(state))
            return nullptr;
        pa_threaded_mainloop_wait(d_->loop);
    }
}

AudioDestination::Stream::Stream(std::shared_ptr<State> state) : s_(std::move(state)) {}

AudioDestination::Stream::~Stream()
{
    Locked lock(s_->dest->loop);
    if (!s_->s)
        return;
    s_->Detach();
    const pa_stream_state_t state = pa_stream_get_state(s_->s);
    if (state == PA_STREAM_READY || state == PA_STREAM_CREATING)
        pa_stream_disconnect(s_->s);
    pa_stream_unref(s_->s);
    s_->s = nullptr;
}

bool AudioDestination::Stream::Write(const std::int16_t *samples, std::size_t count)
{
    Locked lock(s_->dest->loop);
    auto *p = reinterpret_cast<const std::uint8_t *>(samples);
    std::size_t left = count * sizeof(std::int16_t);
    while (left > 0) {
        if (s_->cancelled || s_->failed || !s_->s)
            return false;
        std::size_t n = pa_stream_writable_size(s_->s);
        if (n == std::size_t(-1)) {
            s_->failed = true;
            return false;
        }
        if (n < sizeof(std::int16_t)) {
            pa_threaded_mainloop_wait(s_->dest->loop);
            continue;
        }
        n = std::min(n, left) & ~std::size_t(1);
        if (pa_stream_write(s_->s, p, n, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
            s_->failed = true;
            return false;
        }
        if (!s_->wroteAny) {
            s_->wroteAny = true;
            if (s_->events.firstWrite)
                s_->events.firstWrite();
        }
        p += n;
        left -= n;
    }
    return true;
}

bool AudioDestination::Stream::Drain()
{
    Locked lock(s_->dest->loop);
    if (s_->cancelled || s_->failed || !s_->s)
        return false;
    s_->drainOp = pa_stream_drain(s_->s, State::OnDrain, s_.get());
    if (!s_->drainOp)
        return false;
    while (!s_->drained && !s_->cancelled && !s_->failed)
        pa_threaded_mainloop_wait(s_->dest->loop);
    if (s_->drainOp) {
        pa_operation_unref(s_->drainOp);
        s_->drainOp = nullptr;
    }
    return s_->drained && !s_->cancelled;
}

void AudioDestination::Stream::Cancel()
{
    Locked lock(s_->dest->loop);
    if (s_->cancelled)
        return;
    s_->cancelled = true;
    if (s_->s) {
        s_->Detach();
        if (pa_stream_get_state(s_->s) == PA_STREAM_READY) {
            if (pa_operation *op = pa_stream_flush(s_->s, nullptr, nullptr))
                pa_operation_unref(op);
            pa_stream_disconnect(s_->s);
        }
    }
    s_->Signal();
}

void AudioDestination::Stream::SetVolume(std::uint8_t volume)
{
    Locked lock(s_->dest->loop);
    if (s_->cancelled || !s_->s || pa_stream_get_state(s_->s) != PA_STREAM_READY)
        return;
    const pa_cvolume cv = StreamVolume(volume);
    if (pa_operation *op = pa_context_set_sink_input_volume(pa_stream_get_context(s_->s),
                                                            pa_stream_get_index(s_->s), &cv, nullptr, nullptr))
        pa_operation_unref(op);
}

std::int64_t AudioDestination::Stream::PlayedFrames()
{
    Locked lock(s_->dest->loop);
    if (s_->cancelled || s_->failed || !s_->s)
        return -1;
    // Fresh timing from the server rather than an interpolation: the answer
    // decides which word is being heard.
    pa_operation *op = pa_stream_update_timing_info(s_->s, State::OnTiming, s_.get());
    if (!op)
        return -1;
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING && !s_->cancelled && !s_->failed)
        pa_threaded_mainloop_wait(s_->dest->loop);
    const bool done = pa_operation_get_state(op) == PA_OPERATION_DONE;
    pa_operation_unref(op);
    pa_usec_t played = 0;
    if (!done || s_->cancelled || s_->failed || pa_stream_get_time(s_->s, &played) < 0)
        return -1;
    return std::int64_t(played * pa_usec_t(s_->rate) / PA_USEC_PER_SEC);
}
