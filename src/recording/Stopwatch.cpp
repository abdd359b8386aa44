#include "recording/Stopwatch.h"

#include <chrono>

namespace {
using Clock = std::chrono::steady_clock;

double Now() { return double(Clock::now().time_since_epoch().count()); }
} // namespace

Stopwatch::Stopwatch() : Frequency(double(Clock::period::den) / double(Clock::period::num)) {}

bool Stopwatch::Start()
{
    StartCount.store(Now(), std::memory_order_release);
    return true;
}

double Stopwatch::Elapsed() const
{
    return (Now() - StartCount.load(std::memory_order_acquire)) / Frequency;
}
