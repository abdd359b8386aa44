#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Converts whole signals of mono 16-bit samples from one rate to another,
// scaling them by a gain on the way. One signal at a time; each begins afresh.
class Resampler {
public:
    Resampler(double inputRate, double outputRate, double gain);
    ~Resampler();
    Resampler(const Resampler &) = delete;
    Resampler &operator=(const Resampler &) = delete;

    bool Ok() const { return state_ != nullptr; }
    // The whole of `count` samples converted, the filter's tail included, in
    // place of what `out` held. False when the converter failed.
    bool Convert(const std::int16_t *samples, std::size_t count, std::vector<std::int16_t> &out);

private:
    struct State;
    State *state_ = nullptr;
    double ratio_ = 1;
};
