#pragma once
#include <atomic>
#include <cstdint>

// "CheckTimeOut" and "RecordTimeOut" for the recording that runs. The main
// thread sets them at the start and again whenever the options change; the
// capture thread reads them after every block. Both travel as one value, so
// that a change is never seen half made.
class AutomaticStop {
public:
    void Set(bool check, std::uint32_t seconds);
    // Whether a recording `elapsed` seconds old has reached its limit.
    bool Due(double elapsed) const;

private:
    // The flag above the 32 bits of the seconds.
    std::atomic<std::uint64_t> value_{0};
};
