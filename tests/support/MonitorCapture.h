#pragma once
// Listens to the private sound server's null sink through its monitor, so a
// test can check what was really played.
#include <QByteArray>
#include <QProcess>
#include <QtGlobal>

#include <cmath>
#include <cstdint>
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

private:
    QProcess parec_;
};
