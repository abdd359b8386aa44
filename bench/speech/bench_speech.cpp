// Latency of the embedded engine: from TextData of a 300-character Russian
// sentence to AudioStart and to the first samples handed to the sound server,
// next to the synthesiser's own time to its first block and to the whole
// sentence (the floor), and the CPU it takes per second of speech; and from
// a change of speed while the sentence plays to the first samples at the new
// speed handed to the server. The whole sentence is played out in real time
// (for the end of speech and the CPU per second) only with BENCH_FULL=1.
// Runs against a private sound server (it re-runs itself under with-pulse).
#include "encodings/CodePages.h"
#include "speech/AudioDestination.h"
#include "speech/EspeakEngine.h"
#include "speech/EspeakWorker.h"
#include "support/BenchFigures.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

const char *Sentence =
    "Когда утреннее солнце поднялось над рекой, старый мельник вышел на крыльцо, "
    "посмотрел на туман, медленно уходящий в сторону леса, и подумал, что сегодня "
    "наконец можно будет починить колесо, которое скрипело всю прошлую неделю, "
    "а потом отвезти мешки с мукой в соседнюю большую деревню до начала дождя.";

class Sink : public ITTSNotifySink {
public:
    int AttribChanged(int) override { return 1; }
    int AudioStart(std::uint64_t) override
    {
        start = Clock::now();
        started = true;
        if (loop && quitOnStart)
            loop->quit();
        return 1;
    }
    int AudioStop(std::uint64_t) override
    {
        stop = Clock::now();
        stopped = true;
        if (loop)
            loop->quit();
        return 0;
    }
    int Visual(std::uint64_t) override { return 1; }
    Clock::time_point start, stop;
    bool started = false;
    bool stopped = false;
    bool quitOnStart = false;
    QEventLoop *loop = nullptr;
};

// Sleeps in an event loop (no polling, so the CPU figure is the engine's).
bool WaitForStop(Sink &sink, int ms)
{
    QEventLoop loop;
    sink.loop = &loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (!sink.stopped)
        loop.exec();
    sink.loop = nullptr;
    return sink.stopped;
}

bool WaitForStart(Sink &sink, int ms)
{
    QEventLoop loop;
    sink.loop = &loop;
    sink.quitOnStart = true;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (!sink.started)
        loop.exec();
    sink.quitOnStart = false;
    sink.loop = nullptr;
    return sink.started;
}

// The moment the sound thread first hands samples to the server, from now on.
class FirstWrite {
public:
    FirstWrite()
    {
        EspeakEngine::SetFirstWriteProbe([this] {
            Clock::time_point::rep expected = 0;
            at_.compare_exchange_strong(expected, Clock::now().time_since_epoch().count());
        });
    }
    ~FirstWrite() { EspeakEngine::SetFirstWriteProbe({}); }
    bool Seen() const { return at_.load() != 0; }
    Clock::time_point At() const { return Clock::time_point(Clock::duration(at_.load())); }

private:
    std::atomic<Clock::time_point::rep> at_{0};
};

void Pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("ONDRAVELIX_PULSE_SINK")) {
        // Never measure against (or disturb) a user's sound server.
        const char *wrapper = ONDRAVELIX_SOURCE_DIR "/scripts/with-pulse";
        std::vector<char *> args{const_cast<char *>(wrapper)};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        execv(wrapper, args.data());
        std::perror("with-pulse");
        return 1;
    }
    QCoreApplication app(argc, argv);
    const QByteArray text = UnicodeToWin1251(QString::fromUtf8(Sentence));
    const std::string utf8 = QString::fromUtf8(Sentence).toStdString();
    std::printf("sentence: %lld characters\n", static_cast<long long>(QString::fromUtf8(Sentence).size()));

    const Clock::time_point s0 = Clock::now();
    auto audio = AudioDestination::Connect();
    if (!audio) {
        std::fprintf(stderr, "no sound server\n");
        return 1;
    }
    auto engine = EspeakEngine::Create("ru", audio.get());
    EspeakWorker &worker = EspeakWorker::Instance();
    if (!engine)
        return 1;
    std::printf("set-up (server connection, synthesiser start, engine): %.1f ms\n", Ms(Clock::now() - s0));
    Sink sink;
    engine->Register(&sink, nullptr);

    const bool full = qEnvironmentVariable("BENCH_FULL") == QStringLiteral("1");
    BenchSummary summary;

    // The synthesiser alone, into nothing: the floor.
    std::vector<double> synthAll;
    long long samples = 0;
    const Spread firstBlock = SampleRuns([&] {
        Clock::time_point t0, first{}, end;
        samples = 0;
        worker.Run([&] {
            t0 = Clock::now();
            worker.Synthesize(utf8, "ru", 175, 50, [&](const std::int16_t *, int n) {
                if (first == Clock::time_point{})
                    first = Clock::now();
                samples += n;
                return true;
            });
            end = Clock::now();
        });
        synthAll.push_back(Ms(end - t0) / 1e3);
        return Ms(first - t0) / 1e3;
    });
    synthAll.erase(synthAll.begin());

    // The whole path: TextData -> stream -> AudioStart, then stopped at once.
    std::vector<double> toWrite;
    bool started = true;
    const Spread toStart = SampleRuns([&] {
        FirstWrite wrote;
        sink.started = sink.stopped = false;
        const Clock::time_point t1 = Clock::now();
        engine->TextData(text);
        started = WaitForStart(sink, 10000) && started;
        for (int waited = 0; !wrote.Seen() && waited < 2000; ++waited)
            Pause(1);
        if (wrote.Seen())
            toWrite.push_back(Ms(wrote.At() - t1) / 1e3);
        engine->AudioReset();
        WaitForStop(sink, 5000);
        return Ms(sink.start - t1) / 1e3;
    });
    if (!toWrite.empty())
        toWrite.erase(toWrite.begin());

    // A change of speed at different points of the sentence.
    int round = 0;
    bool changed = true;
    const Spread toChange = SampleRuns([&] {
        engine->SpeedSet(127);
        sink.started = sink.stopped = false;
        engine->TextData(text);
        Pause(1000 + 137 * round++);
        FirstWrite wrote;
        const Clock::time_point t = Clock::now();
        engine->SpeedSet(200);
        for (int waited = 0; !wrote.Seen() && waited < 2000; ++waited)
            Pause(1);
        changed = changed && wrote.Seen();
        engine->AudioReset();
        WaitForStop(sink, 5000);
        return wrote.Seen() ? Ms(wrote.At() - t) / 1e3 : 0.0;
    });
    engine->SpeedSet(127);

    const double floor = firstBlock.median;
    const double target = 1.2 * floor + 0.030;
    std::printf("synthesiser first block:       %s\n", ShownMs(firstBlock).c_str());
    std::printf("synthesiser whole sentence:    %s\n", ShownMs(SpreadOf(synthAll)).c_str());
    std::printf("TextData -> first samples out: %s\n", ShownMs(SpreadOf(toWrite)).c_str());
    std::printf("TextData -> AudioStart:        %s\n", ShownMs(toStart).c_str());
    std::printf("AudioStart target (1.2 x first block + 30 ms): %.1f ms; ratio %.2f (<= 1 meets it)\n", target * 1e3,
                toStart.median / target);
    std::printf("SpeedSet -> first samples at the new speed out: %s\n", ShownMs(toChange).c_str());
    // Heard within 300 ms, of which the stream's buffer (80 ms) is the sound
    // server's.
    std::printf("change target (300 ms heard, less 80 ms buffered): 220 ms at worst; ratio %.2f (<= 1 meets it)\n",
                toChange.max / 0.220);
    if (started)
        summary.Add("TextData -> AudioStart, 300 characters", ShownMs(toStart, 2), "first block " + ShownMs(firstBlock, 2),
                    Times(toStart.median / floor), Printed("<= 1.2x + 30 = %.1f ms", target * 1e3),
                    Meets(toStart.median <= target));
    else
        summary.Fail("TextData -> AudioStart, 300 characters", "no AudioStart");
    if (changed)
        summary.Add("SpeedSet -> samples at the new speed", ShownMs(toChange), "-", "-", "max <= 220 ms",
                    Meets(toChange.max <= 0.220));
    else
        summary.Fail("SpeedSet -> samples at the new speed", "the change started nothing anew");

    if (!full) {
        std::printf("the sentence played out in real time: only with BENCH_FULL=1\n");
        return summary.Finish();
    }
    // The sentence played to its end, in real time.
    std::vector<double> audioSeconds, cpuPerSecond;
    bool stoppedEach = true;
    const Spread endLate = SampleRuns([&] {
        sink.started = sink.stopped = false;
        const double cpu0 = CpuSeconds();
        engine->TextData(text);
        stoppedEach = WaitForStop(sink, 60000) && stoppedEach;
        const double cpu = CpuSeconds() - cpu0;
        const double seconds = Ms(sink.stop - sink.start) / 1000;
        audioSeconds.push_back(seconds);
        cpuPerSecond.push_back(cpu / seconds);
        // How long after the last sample's due time AudioStop came.
        return (Ms(sink.stop - sink.start) - 1000.0 * double(samples) / worker.SampleRate()) / 1e3;
    });
    audioSeconds.erase(audioSeconds.begin());
    cpuPerSecond.erase(cpuPerSecond.begin());
    const Spread cpu = SpreadOf(cpuPerSecond);
    std::printf("speech length:                 %s\n", ShownS(SpreadOf(audioSeconds)).c_str());
    std::printf("AudioStop after the sound's end: %s\n", ShownMs(endLate).c_str());
    std::printf("CPU per second of speech:      %s\n", Shown(cpu, 1, "s", 3).c_str());
    if (!stoppedEach) {
        summary.Fail("AudioStop after the end of the sound", "no AudioStop");
    } else {
        summary.Add("AudioStop after the end of the sound", ShownMs(endLate), "-", "-", "-", Verdict::Info);
        summary.Add("CPU per second of speech", Shown(cpu, 1, "s", 3), "-", "-", "-", Verdict::Info);
    }
    return summary.Finish();
}
