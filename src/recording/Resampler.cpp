#include "recording/Resampler.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>

namespace {

// Input handed to the converter at a time. Given a whole piece at once, it
// grows its own buffers a page at a time, each growth a move of the whole
// buffer by the kernel, which stalls every other thread of the process.
constexpr std::size_t kBlock = 8192;

} // namespace

struct Resampler::State {
    soxr_t soxr = nullptr;
};

Resampler::Resampler(double inputRate, double outputRate, double gain) : ratio_(outputRate / inputRate)
{
    soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
    io.scale = gain;
    // Silence stays digital silence, so that it can be told from sound later.
    io.flags |= SOXR_NO_DITHER;
    // The source is 16-bit speech that an encoder cuts at a few kHz anyway.
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_MQ, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t error = nullptr;
    soxr_t s = soxr_create(inputRate, outputRate, 1, &error, &io, &quality, &runtime);
    if (error || !s) {
        if (s)
            soxr_delete(s);
        return;
    }
    state_ = new State{s};
}

Resampler::~Resampler()
{
    if (state_) {
        soxr_delete(state_->soxr);
        delete state_;
    }
}

bool Resampler::Convert(const std::int16_t *samples, std::size_t count, std::vector<std::int16_t> &out)
{
    out.clear();
    if (!state_)
        return false;
    soxr_t s = state_->soxr;
    soxr_clear(s);
    out.resize(std::size_t(std::ceil(double(count) * ratio_)) + 1024);
    std::size_t written = 0, used = 0;
    bool ok = true;
    // The input, then its end (no input), until the filter has given all.
    for (bool ended = false;;) {
        if (out.size() - written < 1024)
            out.resize(out.size() * 2);
        std::size_t idone = 0, odone = 0;
        const soxr_error_t e =
            ended ? soxr_process(s, nullptr, 0, nullptr, out.data() + written, out.size() - written, &odone)
                  : soxr_process(s, samples + used, std::min(count - used, kBlock), &idone, out.data() + written,
                                 out.size() - written, &odone);
        if (e) {
            ok = false;
            break;
        }
        used += idone;
        written += odone;
        if (!ended && used == count)
            ended = true;
        else if (ended && odone == 0)
            break;
    }
    out.resize(ok ? written : 0);
    return ok;
}
