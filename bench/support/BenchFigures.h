#pragma once
// What every benchmark shares. A figure is the median of at least five timed
// runs after one untimed warm-up, shown with its minimum and maximum; never
// the best run alone. Each benchmark ends with one summary line per figure,
//   summary | figure | ours | anchor | ratio | target | met
// which bench/run-benchmarks gathers into the table of `make bench`. The
// fields are ASCII so that the table lines up.
#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

constexpr int BenchRuns = 5;

struct Spread {
    double median = 0;
    double min = 0;
    double max = 0;
    int runs = 0;
};

inline Spread SpreadOf(std::vector<double> samples)
{
    Spread s;
    if (samples.empty())
        return s;
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    s.median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    s.min = samples.front();
    s.max = samples.back();
    s.runs = int(n);
    return s;
}

// One warm-up call, then `runs` calls whose returned samples are kept.
template <typename F>
Spread SampleRuns(F &&sample, int runs = BenchRuns)
{
    (void)sample();
    std::vector<double> v;
    for (int i = 0; i < runs; ++i)
        v.push_back(sample());
    return SpreadOf(std::move(v));
}

// Seconds of wall time one call takes.
template <typename F>
double SecondsOf(F &&f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// One warm-up call, then `runs` timed calls: seconds of wall time.
template <typename F>
Spread TimeRuns(F &&f, int runs = BenchRuns)
{
    return SampleRuns([&f] { return SecondsOf(f); }, runs);
}

// Two ways to the same result timed in turn, run by run, after one warm-up
// call of each, so that both meet the same state of a busy machine. Before
// each call, untimed, `settle` does what the program's event loop would do
// between two user actions. `ratio` is the spread of second / first over the
// pairs of runs: on a machine whose speed changes from one second to the next
// it compares the two in the same moments, which the medians alone do not.
struct SideBySide {
    Spread first;
    Spread second;
    Spread ratio;
};

template <typename F, typename G, typename S>
SideBySide TimeSideBySide(F &&f, G &&g, S &&settle, int runs = BenchRuns)
{
    const auto timed = [&settle](auto &call) {
        settle();
        return SecondsOf(call);
    };
    (void)timed(f);
    (void)timed(g);
    std::vector<double> a, b, r;
    for (int i = 0; i < runs; ++i) {
        a.push_back(timed(f));
        b.push_back(timed(g));
        r.push_back(b.back() / a.back());
    }
    return {SpreadOf(std::move(a)), SpreadOf(std::move(b)), SpreadOf(std::move(r))};
}

// The spread of amount / seconds: a rate from times (the fastest run gives
// the highest rate).
inline Spread RateOf(const Spread &seconds, double amount)
{
    if (seconds.runs == 0)
        return seconds;
    return {amount / seconds.median, amount / seconds.max, amount / seconds.min, seconds.runs};
}

inline Spread Scaled(const Spread &s, double factor)
{
    return {s.median * factor, s.min * factor, s.max * factor, s.runs};
}

inline std::string Printed(const char *format, ...) __attribute__((format(printf, 1, 2)));
inline std::string Printed(const char *format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// "12.3 ms (11.9-14.0)": the median, then the minimum and maximum, each
// multiplied by scale (a spread in seconds with 1e3 and "ms" shows ms).
inline std::string Shown(const Spread &s, double scale, const char *unit, int decimals = 1)
{
    if (s.runs == 0)
        return "-";
    return Printed("%.*f %s (%.*f-%.*f)", decimals, s.median * scale, unit, decimals, s.min * scale, decimals,
                   s.max * scale);
}
inline std::string ShownMs(const Spread &seconds, int decimals = 1) { return Shown(seconds, 1e3, "ms", decimals); }
inline std::string ShownS(const Spread &seconds, int decimals = 2) { return Shown(seconds, 1, "s", decimals); }
inline std::string Times(double ratio) { return Printed("%.2fx", ratio); }

enum class Verdict { Met, Missed, Failed, Info };
inline Verdict Meets(bool met) { return met ? Verdict::Met : Verdict::Missed; }

// The summary lines of one benchmark, printed together at its end.
class BenchSummary {
public:
    void Add(const std::string &figure, const std::string &ours, const std::string &anchor,
             const std::string &ratio, const std::string &target, Verdict verdict)
    {
        static const char *const words[] = {"met", "MISSED", "FAILED", "-"};
        lines_.push_back("summary | " + figure + " | " + ours + " | " + anchor + " | " + ratio + " | " + target
                         + " | " + words[int(verdict)]);
        failed_ = failed_ || verdict == Verdict::Failed;
    }
    // A figure that could not be measured, or whose result was wrong.
    void Fail(const std::string &figure, const std::string &why) { Add(figure, why, "-", "-", "-", Verdict::Failed); }

    // Prints the lines; the exit status says whether every figure was measured.
    int Finish() const
    {
        std::printf("\n");
        for (const std::string &line : lines_)
            std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        return failed_ ? 1 : 0;
    }

private:
    std::vector<std::string> lines_;
    bool failed_ = false;
};
