#include "recording/AutomaticStop.h"

void AutomaticStop::Set(bool check, std::uint32_t seconds)
{
    value_.store((std::uint64_t(check) << 32) | seconds, std::memory_order_relaxed);
}

bool AutomaticStop::Due(double elapsed) const
{
    const std::uint64_t v = value_.load(std::memory_order_relaxed);
    return (v >> 32) != 0 && elapsed >= double(std::uint32_t(v));
}
