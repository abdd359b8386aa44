// Encoding speed of the MP3 writer: 10 minutes of captured-style PCM through
// Mp3Writer in capture blocks, against the lame command line on the same PCM at
// the same quality and without the ReplayGain analysis the writer does not do,
// in the same run. Prints seconds of audio per CPU second, and checks that both
// files decode (mpg123) to the same sound: length, and likeness to the source.
#include "recording/Stopwatch.h"
#include "recording/LameEncoder.h"
#include "recording/Mp3Writer.h"
#include "core/DocumentState.h"
#include "recording/Id3Tag.h"
#include "support/BenchFigures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <random>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int Rate = 44100;
constexpr int Seconds = 600;

// The writer without a window to post to.
class QuietWriter : public Mp3Writer {
public:
    QuietWriter() : Mp3Writer(64 * 1024, 4) {}

protected:
    void PostProgress(std::uint32_t) override {}
    void PostStopCommand() override {}
    void PostInterrupted(const QString &) override {}
};

// Voice-like sound: a gliding pitch with harmonics, syllable envelopes, pauses
// and a little noise, as a recording of speech holds.
std::vector<std::int16_t> SpeechLikePcm(int channels)
{
    std::vector<std::int16_t> pcm(std::size_t(Rate) * Seconds * channels);
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0, 300);
    double phase = 0;
    for (std::size_t i = 0; i < std::size_t(Rate) * Seconds; ++i) {
        const double t = double(i) / Rate;
        const double f0 = 120 + 40 * std::sin(2 * M_PI * 0.7 * t);
        phase += 2 * M_PI * f0 / Rate;
        const double syllable = std::max(0.0, std::sin(2 * M_PI * 4 * t));
        const double pause = std::fmod(t, 3.0) < 2.4 ? 1.0 : 0.02;
        double v = 0;
        for (int h = 1; h <= 12; ++h)
            v += std::sin(h * phase) / h * (h == 3 || h == 7 ? 2.0 : 1.0);
        v = v * 4000 * syllable * pause + noise(rng) * pause;
        v = std::clamp(v, -32767.0, 32767.0);
        for (int c = 0; c < channels; ++c)
            pcm[i * channels + c] = std::int16_t(c ? v * 0.9 : v);
    }
    return pcm;
}

double ThreadCpu()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double ChildrenCpu()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec) + double(u.ru_utime.tv_usec) / 1e6 + double(u.ru_stime.tv_sec)
           + double(u.ru_stime.tv_usec) / 1e6;
}

double EncodeWithWriter(std::vector<std::int16_t> &pcm, std::uint32_t bitrate, const QString &out,
                        qint64 *size)
{
    RecordingJob job;
    job.bitrate = bitrate;
    job.path = out;
    job.title = Mp3Title(NonameFile);
    QuietWriter w;
    w.SetJob(job, {});
    const std::uint32_t block = 65536;
    const double start = ThreadCpu();
    w.ProcessMessage(WIM_OPEN, nullptr, 0, nullptr);
    const std::size_t total = pcm.size() * 2;
    WAVEHDR h{};
    for (std::size_t off = 0; off < total; off += block) {
        h.lpData = reinterpret_cast<char *>(pcm.data()) + off;
        h.dwBytesRecorded = std::uint32_t(std::min<std::size_t>(block, total - off));
        w.ProcessMessage(WIM_DATA, nullptr, 0, &h);
    }
    w.ProcessMessage(WIM_CLOSE, nullptr, 0, nullptr);
    const double cpu = ThreadCpu() - start;
    *size = QFileInfo(out).size();
    return cpu;
}

double EncodeWithLame(const QString &raw, int channels, int kbps, int quality, const QString &out,
                      qint64 *size)
{
    QStringList args{QStringLiteral("--silent"), QStringLiteral("-r"), QStringLiteral("-s"),
                     QStringLiteral("44.1"), QStringLiteral("--bitwidth"), QStringLiteral("16"),
                     QStringLiteral("--signed"), QStringLiteral("--little-endian"),
                     QStringLiteral("-m"), channels == 1 ? QStringLiteral("m") : QStringLiteral("s"),
                     QStringLiteral("-b"), QString::number(kbps), QStringLiteral("--cbr"),
                     QStringLiteral("--resample"), QStringLiteral("44.1"), QStringLiteral("-t"),
                     QStringLiteral("--noreplaygain")};
    if (quality >= 0)
        args << QStringLiteral("-q") << QString::number(quality);
    args << raw << out;
    const double start = ChildrenCpu();
    QProcess p;
    p.start(QStringLiteral("lame"), args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "lame failed: %s\n", p.readAllStandardError().constData());
        return -1;
    }
    *size = QFileInfo(out).size();
    return ChildrenCpu() - start;
}

// The samples an MP3 file decodes to (mpg123), interleaved; empty on failure.
std::vector<std::int16_t> Decoded(const QString &mp3)
{
    QProcess p;
    p.start(QStringLiteral("mpg123"), {QStringLiteral("-q"), QStringLiteral("-s"), mp3});
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return {};
    const QByteArray raw = p.readAllStandardOutput();
    std::vector<std::int16_t> pcm(std::size_t(raw.size()) / 2);
    std::memcpy(pcm.data(), raw.constData(), pcm.size() * 2);
    return pcm;
}

// How a decoding matches the source: the delay (in frames) where they line up
// best, and over the frames both have, the correlation and the
// signal-to-difference ratio.
struct Likeness {
    long delay = 0;
    double correlation = 0;
    double snrDb = 0;
    double seconds = 0;
};

Likeness Compare(const std::vector<std::int16_t> &source, const std::vector<std::int16_t> &decoded, int channels)
{
    Likeness l;
    l.seconds = double(decoded.size()) / channels / Rate;
    // The encoder's delay is under 3000 frames; one second from 2 s in decides it.
    const long from = 2 * Rate, span = Rate;
    double best = -1e300;
    for (long d = -3000; d <= 3000; ++d) {
        if (from + d < 0 || std::size_t((from + d + span) * channels) > decoded.size())
            continue;
        double sum = 0;
        for (long i = from; i < from + span; ++i)
            sum += double(source[std::size_t(i * channels)]) * decoded[std::size_t((i + d) * channels)];
        if (sum > best) {
            best = sum;
            l.delay = d;
        }
    }
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0, diff = 0;
    std::size_t n = 0;
    const long frames = long(source.size()) / channels;
    for (long i = std::max(0L, -l.delay); i < frames && std::size_t((i + l.delay + 1) * channels) <= decoded.size(); ++i)
        for (int c = 0; c < channels; ++c) {
            const double x = source[std::size_t(i * channels + c)];
            const double y = decoded[std::size_t((i + l.delay) * channels + c)];
            sx += x;
            sy += y;
            sxx += x * x;
            syy += y * y;
            sxy += x * y;
            diff += (x - y) * (x - y);
            ++n;
        }
    if (n == 0)
        return l;
    const double cov = sxy - sx * sy / double(n);
    const double vx = sxx - sx * sx / double(n), vy = syy - sy * sy / double(n);
    l.correlation = vx > 0 && vy > 0 ? cov / std::sqrt(vx * vy) : 0;
    l.snrDb = diff > 0 ? 10 * std::log10(sxx / diff) : 99;
    return l;
}

} // namespace


int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    BenchSummary summary;
    struct Case {
        const char *label;
        std::uint32_t bitrate;
        int channels;
        int kbps;
        double floor;   // seconds of audio per CPU second this must reach
    };
    const Case cases[] = {{"Mono, 32kbps", 17, 1, 32, 0}, {"Stereo, 128kbps", 0, 2, 128, 50}};
    std::printf("recording: %d s of 16-bit 44100 Hz PCM per case, quality %d, blocks of 64 KB; "
                "lame with --noreplaygain; medians of %d runs after a warm-up\n",
                Seconds, DefaultLameQuality, BenchRuns);
    for (const Case &c : cases) {
        auto pcm = SpeechLikePcm(c.channels);
        const QString raw = dir.filePath(QStringLiteral("in.raw"));
        {
            QFile f(raw);
            f.open(QIODevice::WriteOnly);
            f.write(reinterpret_cast<const char *>(pcm.data()), qint64(pcm.size() * 2));
        }
        const QString oursPath = dir.filePath(QStringLiteral("ours.mp3")), lamePath = dir.filePath(QStringLiteral("lame.mp3"));
        qint64 ourSize = 0, lameSize = 0;
        bool lameRan = true;
        const Spread ours = SampleRuns([&] { return EncodeWithWriter(pcm, c.bitrate, oursPath, &ourSize); });
        const Spread lame = SampleRuns([&] {
            const double cpu = EncodeWithLame(raw, c.channels, c.kbps, DefaultLameQuality, lamePath, &lameSize);
            lameRan = lameRan && cpu > 0;
            return cpu;
        });
        const std::string figure = Printed("encode %s, audio s per CPU s", c.label);
        if (!lameRan) {
            summary.Fail(figure, "lame failed");
            continue;
        }
        const Spread oursSpeed = RateOf(ours, Seconds), lameSpeed = RateOf(lame, Seconds);
        const double ratio = oursSpeed.median / lameSpeed.median;
        std::printf("  %-16s Mp3Writer %s real time per CPU second (%lld bytes) | lame -q %d %s (%lld bytes) | "
                    "ratio %.2f\n",
                    c.label, Shown(oursSpeed, 1, "x", 1).c_str(), (long long)ourSize, DefaultLameQuality,
                    Shown(lameSpeed, 1, "x", 1).c_str(), (long long)lameSize, ratio);

        // The same work: both files decode to the same sound.
        const auto oursPcm = Decoded(oursPath), lamePcm = Decoded(lamePath);
        if (oursPcm.empty() || lamePcm.empty()) {
            summary.Fail(figure, "mpg123 could not decode a file");
            continue;
        }
        const Likeness a = Compare(pcm, oursPcm, c.channels), b = Compare(pcm, lamePcm, c.channels);
        // Ours against lame's, each shifted by its own delay.
        std::vector<std::int16_t> lameAligned(pcm.size(), 0);
        for (std::size_t i = 0; i < lameAligned.size(); ++i) {
            const long at = long(i) + b.delay * c.channels;
            if (at >= 0 && std::size_t(at) < lamePcm.size())
                lameAligned[i] = lamePcm[std::size_t(at)];
        }
        const Likeness between = Compare(lameAligned, oursPcm, c.channels);
        std::printf("  %-16s decoded: ours %.3f s, %ld frames late, correlation %.5f, %.1f dB to the source; "
                    "lame %.3f s, %ld frames late, correlation %.5f, %.1f dB; ours to lame's: correlation %.5f\n",
                    "", a.seconds, a.delay, a.correlation, a.snrDb, b.seconds, b.delay, b.correlation, b.snrDb,
                    between.correlation);
        const bool sameSound = std::abs(a.seconds - b.seconds) < 0.1 && a.seconds > Seconds - 0.1
                               && std::abs(a.snrDb - b.snrDb) <= 1.0 && between.correlation >= 0.99;
        summary.Add(Printed("decoded sound, %s", c.label), Printed("%.2f s, %.1f dB", a.seconds, a.snrDb),
                    Printed("lame %.2f s, %.1f dB", b.seconds, b.snrDb), Printed("corr %.4f", between.correlation),
                    "same length, +-1 dB, corr >= 0.99", Meets(sameSound));
        summary.Add(figure, Shown(oursSpeed, 1, "x", 0), "lame " + Shown(lameSpeed, 1, "x", 0), Times(ratio),
                    c.floor > 0 ? Printed(">= 0.95x lame, >= %.0fx real time", c.floor) : ">= 0.95x lame",
                    Meets(ratio >= 0.95 && oursSpeed.median >= c.floor));
    }
    return summary.Finish();
}
