#include "recording/Stopwatch.h"

#include <chrono>

namespace {
using Clock = std::chrono::steady_clock;

double Now() { return double(Clock::now().time_since_epoch().count()); }
} // namespace

THRTimer::THRTimer() : Frequency(double(Clock::period::den) / double(Clock::period::num)) {}

bool THRTimer::Start()
{
    StartCount.store(Now(), std::memory_order_release);
    return true;
}

double THRTimer::Elapsed() const
{
    return (Now() - StartCount.load(std::memory_order_acquire)) / Frequency;
}
