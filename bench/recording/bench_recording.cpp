// Encoding speed of the MP3 writer: 10 minutes of captured-style PCM through
// Mp3Writer in capture blocks, against the lame command line on the same PCM at the
// same quality, in the same run. Prints seconds of audio per CPU second.
#include "recording/Stopwatch.h"
#include "recording/LameEncoder.h"
#include "recording/Mp3Writer.h"
#include "core/DocumentState.h"
#include "recording/Id3Tag.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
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
                     QStringLiteral("--resample"), QStringLiteral("44.1"), QStringLiteral("-t")};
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    bool allMet = true;
    struct Case {
        const char *label;
        std::uint32_t bitrate;
        int channels;
        int kbps;
        double floor;   // seconds of audio per CPU second this must reach
    };
    const Case cases[] = {{"Mono, 32kbps", 17, 1, 32, 0}, {"Stereo, 128kbps", 0, 2, 128, 50}};
    std::printf("recording: %d s of 16-bit 44100 Hz PCM per case, quality %d, blocks of 64 KB\n",
                Seconds, DefaultLameQuality);
    for (const Case &c : cases) {
        auto pcm = SpeechLikePcm(c.channels);
        const QString raw = dir.filePath(QStringLiteral("in.raw"));
        {
            QFile f(raw);
            f.open(QIODevice::WriteOnly);
            f.write(reinterpret_cast<const char *>(pcm.data()), qint64(pcm.size() * 2));
        }
        qint64 ourSize = 0, lameSize = 0, lameDefaultSize = 0;
        const double ours = EncodeWithWriter(pcm, c.bitrate, dir.filePath(QStringLiteral("ours.mp3")), &ourSize);
        const double lame = EncodeWithLame(raw, c.channels, c.kbps, DefaultLameQuality,
                                           dir.filePath(QStringLiteral("lame.mp3")), &lameSize);
        const double lameDefault = EncodeWithLame(raw, c.channels, c.kbps, -1,
                                                  dir.filePath(QStringLiteral("lamed.mp3")), &lameDefaultSize);
        const double oursSpeed = Seconds / ours;
        const double lameSpeed = Seconds / lame;
        const double ratio = oursSpeed / lameSpeed;
        const bool met = ratio >= 0.95 && oursSpeed >= c.floor;
        allMet = allMet && met;
        std::printf("  %-16s Mp3Writer %7.1fx real time (%.2f s CPU, %lld bytes) | lame -q %d %7.1fx "
                    "(%.2f s, %lld bytes) | ratio %.2f (target >= 0.95%s) %s\n",
                    c.label, oursSpeed, ours, (long long)ourSize, DefaultLameQuality, lameSpeed, lame,
                    (long long)lameSize, ratio,
                    c.floor > 0 ? qPrintable(QStringLiteral(", >= %1x").arg(c.floor)) : "",
                    met ? "met" : "NOT MET");
        std::printf("  %-16s lame at its default quality: %7.1fx (%.2f s CPU)\n", "", Seconds / lameDefault,
                    lameDefault);
    }
    return allMet ? 0 : 1;
}
