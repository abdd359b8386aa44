#pragma once
#include <atomic>

// The recording stopwatch. Start runs on the main thread, Elapsed on the
// capture thread; StartCount is atomic so the two never tear.
class Stopwatch {
public:
    Stopwatch();   // Create: takes the tick rate

    bool Start();
    double Elapsed() const;   // seconds since Start

    double Frequency = 0;   // ticks per second
    std::atomic<double> StartCount{0};
};
