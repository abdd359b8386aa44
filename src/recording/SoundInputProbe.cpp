#include "recording/SoundInputProbe.h"

#include <pulse/pulseaudio.h>

#include <chrono>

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

SoundInput ProbeSoundInput(int timeoutMs)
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
