#pragma once
// Listens to the private sound server's null sink through its monitor, so a
// test can check what was really played.
#include <QByteArray>
#include <QProcess>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

class MonitorCapture {
public:
    static constexpr int Rate = 8000;   // enough to tell sound from silence

    bool Start()
    {
        const QString monitor = qEnvironmentVariable("ONDRAVELIX_PULSE_MONITOR");
        if (monitor.isEmpty())
            return false;
        parec_.start(QStringLiteral("parec"),
                     {QStringLiteral("-d"), monitor, QStringLiteral("--raw"),
                      QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                      QStringLiteral("--rate=%1").arg(Rate), QStringLiteral("--latency-msec=10")});
        return parec_.waitForStarted(3000);
    }

    // Stops listening and returns the samples heard.
    std::vector<std::int16_t> Stop()
    {
        parec_.terminate();
        parec_.waitForFinished(3000);
        const QByteArray raw = parec_.readAllStandardOutput();
        std::vector<std::int16_t> samples(std::size_t(raw.size()) / 2);
        std::memcpy(samples.data(), raw.constData(), samples.size() * 2);
        return samples;
    }

    // Root mean square of samples [from, to).
    static double Rms(const std::vector<std::int16_t> &s, std::size_t from, std::size_t to)
    {
        to = std::min(to, s.size());
        if (from >= to)
            return 0;
        double sum = 0;
        for (std::size_t i = from; i < to; ++i)
            sum += double(s[i]) * s[i];
        return std::sqrt(sum / double(to - from));
    }

    static double Rms(const std::vector<std::int16_t> &s) { return Rms(s, 0, s.size()); }

    // Samples from the first to the last one above `threshold`.
    static std::size_t SoundingSpan(const std::vector<std::int16_t> &s, int threshold = 300)
    {
        std::size_t first = s.size(), last = 0;
        for (std::size_t i = 0; i < s.size(); ++i)
            if (std::abs(int(s[i])) > threshold) {
                first = std::min(first, i);
                last = i;
            }
        return first < s.size() ? last - first + 1 : 0;
    }

    // Where sound begins after at least `gapMs` of quiet, in seconds from the
    // first sample: the starts of words and phrases (10 ms frames).
    static std::vector<double> Onsets(const std::vector<std::int16_t> &s, int gapMs = 30,
                                      double threshold = 300)
    {
        const std::size_t frame = Rate / 100;
        const int gapFrames = std::max(gapMs / 10, 1);
        std::vector<double> onsets;
        int quiet = gapFrames;
        for (std::size_t i = 0; i + frame <= s.size(); i += frame) {
            if (Rms(s, i, i + frame) > threshold) {
                if (quiet >= gapFrames)
                    onsets.push_back(double(i) / Rate);
                quiet = 0;
            } else {
                ++quiet;
            }
        }
        return onsets;
    }

    // The voice's fundamental frequency in Hz over samples [from, to), by
    // normalised autocorrelation between 50 and 400 Hz; 0 where nothing is
    // clearly voiced. Of lags nearly as alike as the best, the shortest wins,
    // so a period is not taken for two.
    static double Pitch(const std::vector<std::int16_t> &s, std::size_t from, std::size_t to)
    {
        to = std::min(to, s.size());
        const std::size_t minLag = Rate / 400, maxLag = Rate / 50;
        if (to < from + 2 * maxLag + minLag || Rms(s, from, to) < 300)
            return 0;
        const std::size_t n = to - from - maxLag;
        std::vector<double> alike(maxLag + 1, 0.0);
        double best = 0;
        for (std::size_t lag = minLag; lag <= maxLag; ++lag) {
            double sum = 0, e0 = 0, e1 = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const double a = s[from + i], b = s[from + i + lag];
                sum += a * b;
                e0 += a * a;
                e1 += b * b;
            }
            alike[lag] = e0 > 0 && e1 > 0 ? sum / std::sqrt(e0 * e1) : 0;
            best = std::max(best, alike[lag]);
        }
        if (best < 0.6)
            return 0;
        for (std::size_t lag = minLag + 1; lag < maxLag; ++lag)
            if (alike[lag] >= 0.9 * best && alike[lag] >= alike[lag - 1] && alike[lag] >= alike[lag + 1])
                return double(Rate) / double(lag);
        return 0;
    }

private:
    QProcess parec_;
};
