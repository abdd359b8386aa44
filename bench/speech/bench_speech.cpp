// Latency of the embedded engine: from TextData of a 300-character Russian
// sentence to AudioStart and to the first samples handed to the sound server,
// next to the synthesiser's own time to its first block and to the whole
// sentence (the floor), and the CPU it takes per second of speech; and from
// a change of speed while the sentence plays to the first samples at the new
// speed handed to the server.
// Runs against a private sound server (it re-runs itself under with-pulse).
#include "encodings/CodePages.h"
#include "speech/AudioDestination.h"
#include "speech/EspeakEngine.h"
#include "speech/EspeakWorker.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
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

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

const char *Sentence =
    "Когда утреннее солнце поднялось над рекой, старый мельник вышел на крыльцо, "
    "посмотрел на туман, медленно уходящий в сторону леса, и подумал, что сегодня "
    "наконец можно будет починить колесо, которое скрипело всю прошлую неделю, "
    "а потом отвезти мешки с мукой в соседнюю большую деревню до начала дождя.";

class Sink : public ITTSNotifySink {
public:
    int AttribChanged(int) override { return 1; }
    int AudioStart(std::uint64_t) override { start = Clock::now(); return 1; }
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
    bool stopped = false;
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

    const int runs = 5;
    std::vector<double> firstChunk, synthAll, toStart, toWrite, audioSeconds, cpuPerSecond, endLate;
    for (int i = 0; i < runs; ++i) {
        // The synthesiser alone, into nothing.
        Clock::time_point t0, first{}, end;
        long long samples = 0;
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
        firstChunk.push_back(Ms(first - t0));
        synthAll.push_back(Ms(end - t0));

        // The whole path: TextData -> stream -> AudioStart.
        std::atomic<Clock::time_point::rep> wrote{0};
        EspeakEngine::SetFirstWriteProbe([&wrote] {
            Clock::time_point::rep expected = 0;
            wrote.compare_exchange_strong(expected, Clock::now().time_since_epoch().count());
        });
        sink.stopped = false;
        const double cpu0 = CpuSeconds();
        const Clock::time_point t1 = Clock::now();
        engine->TextData(text);
        if (!WaitForStop(sink, 60000)) {
            std::fprintf(stderr, "no AudioStop\n");
            return 1;
        }
        const double cpu = CpuSeconds() - cpu0;
        EspeakEngine::SetFirstWriteProbe({});
        toStart.push_back(Ms(sink.start - t1));
        toWrite.push_back(Ms(Clock::time_point(Clock::duration(wrote.load())) - t1));
        const double seconds = Ms(sink.stop - sink.start) / 1000;
        audioSeconds.push_back(seconds);
        // How long after the last sample's due time AudioStop came.
        endLate.push_back(Ms(sink.stop - sink.start) - 1000.0 * double(samples) / worker.SampleRate());
        cpuPerSecond.push_back(cpu / seconds);
    }
    // A change of speed at different points of the sentence.
    std::vector<double> toChange;
    for (int i = 0; i < runs; ++i) {
        engine->SpeedSet(127);
        sink.stopped = false;
        engine->TextData(text);
        Pause(1000 + 137 * i);
        std::atomic<Clock::time_point::rep> wrote{0};
        EspeakEngine::SetFirstWriteProbe([&wrote] {
            Clock::time_point::rep expected = 0;
            wrote.compare_exchange_strong(expected, Clock::now().time_since_epoch().count());
        });
        const Clock::time_point t = Clock::now();
        engine->SpeedSet(200);
        for (int waited = 0; wrote.load() == 0 && waited < 2000; ++waited)
            Pause(1);
        EspeakEngine::SetFirstWriteProbe({});
        if (wrote.load() == 0) {
            std::fprintf(stderr, "the change of speed started nothing anew\n");
            return 1;
        }
        toChange.push_back(Ms(Clock::time_point(Clock::duration(wrote.load())) - t));
        engine->AudioReset();
        WaitForStop(sink, 5000);
    }
    const double worstChange = *std::max_element(toChange.begin(), toChange.end());

    const double floor = Median(firstChunk);
    const double target = 1.2 * floor + 30;
    std::printf("synthesiser first block:       %7.1f ms (median of %d)\n", floor, runs);
    std::printf("synthesiser whole sentence:    %7.1f ms\n", Median(synthAll));
    std::printf("TextData -> first samples out: %7.1f ms\n", Median(toWrite));
    std::printf("TextData -> AudioStart:        %7.1f ms\n", Median(toStart));
    std::printf("speech length:                 %7.2f s\n", Median(audioSeconds));
    std::printf("AudioStop after the sound's end: %7.1f ms\n", Median(endLate));
    std::printf("CPU per second of speech:      %7.3f s\n", Median(cpuPerSecond));
    std::printf("AudioStart target (1.2 x first block + 30 ms): %.1f ms; ratio %.2f (<= 1 meets it)\n", target,
                Median(toStart) / target);
    std::printf("SpeedSet -> first samples at the new speed out: %7.1f ms (median of %d), %.1f ms at worst\n",
                Median(toChange), runs, worstChange);
    // Heard within 300 ms, of which the stream's buffer (80 ms) is the sound
    // server's.
    std::printf("change target (300 ms heard, less 80 ms buffered): 220 ms; ratio %.2f (<= 1 meets it)\n",
                worstChange / 220);
    return 0;
}
