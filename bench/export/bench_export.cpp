// Speed of "ondravelix --export-mp3" against the espeak-ng | lame pipeline on
// the same ~30,000-character Russian text, measured in the same run on 2 and
// 4 cores (taskset) and on every core this process may use: real-time
// factors (seconds of sound per second of wall time) and their ratio. Then
// the peak memory of an export of a 2 MB text.
#include "encodings/CodePages.h"
#include "recording/Mp3Frames.h"
#include "support/BenchFigures.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

struct RunResult {
    bool ok = false;
    double wall = 0;
    long maxRssKb = 0;
};

// Runs argv, waits, and measures it (the shell's children count towards a
// pipeline's memory only as the largest of them).
RunResult Run(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    RunResult r;
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        return r;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return r;
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.maxRssKb = usage.ru_maxrss;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

// Seconds of sound in an MP3 file: its frames after any ID3v2 tag.
double Mp3Seconds(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray b = f.readAll();
    qsizetype offset = 0;
    if (b.startsWith("ID3") && b.size() > 10)
        offset = 10 + ((qsizetype(b[6] & 0x7F) << 21) | (qsizetype(b[7] & 0x7F) << 14) | (qsizetype(b[8] & 0x7F) << 7)
                       | qsizetype(b[9] & 0x7F));
    const auto *p = reinterpret_cast<const std::uint8_t *>(b.constData());
    const std::vector<std::size_t> starts = Mp3FrameStarts(p + offset, std::size_t(b.size() - offset));
    double seconds = 0;
    for (std::size_t s : starts)
        if (const auto h = ParseMp3FrameHeader(p + offset + s, std::size_t(b.size() - offset) - s))
            seconds += double(h->samples) / h->rate;
    return seconds;
}

// Paragraphs of the sample in a fixed shuffled order until ~30,000 characters.
QByteArray BenchText(const QByteArray &sample, qsizetype size)
{
    const QList<QByteArray> paragraphs = sample.split('\n');
    QRandomGenerator random(20231222);
    QByteArray text;
    while (text.size() < size) {
        const QByteArray &p = paragraphs[random.bounded(int(paragraphs.size()))];
        if (p.trimmed().isEmpty())
            continue;
        text += p.trimmed() + "\r\n";
    }
    return text;
}

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

int UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

// The cpus of this process's set, the first n of them, as taskset lists them.
std::string FirstCpus(int n)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    std::string list;
    for (int c = 0; c < CPU_SETSIZE && n > 0; ++c)
        if (CPU_ISSET(c, &set)) {
            if (!list.empty())
                list += ',';
            list += std::to_string(c);
            --n;
        }
    return list;
}

struct Side {
    Spread wall;     // seconds
    double audio = 0; // seconds of sound made
    long rss = 0;     // kB, the largest of the runs
    bool ok = false;
};

Side Measure(const std::vector<std::string> &command, const QString &output)
{
    Side side;
    side.ok = true;
    side.wall = SampleRuns([&] {
        QFile::remove(output);
        const RunResult r = Run(command);
        side.ok = side.ok && r.ok;
        side.audio = Mp3Seconds(output);
        side.rss = std::max(side.rss, r.maxRssKb);
        return r.wall;
    });
    side.ok = side.ok && side.audio > 0;
    return side;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QFile sampleFile(QStringLiteral(ONDRAVELIX_SAMPLE));
    if (!dir.isValid() || !sampleFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_export: no sample text\n");
        return 1;
    }
    // Stored defaults: Russian voice, normal speed, mono 32 kbit/s.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    const QByteArray text1251 = BenchText(sampleFile.readAll(), 30000);
    const QString text1251Path = dir.filePath(QStringLiteral("text-1251.txt"));
    const QString textUtf8Path = dir.filePath(QStringLiteral("text-utf8.txt"));
    if (!Write(text1251Path, text1251) || !Write(textUtf8Path, Win1251ToUnicode(text1251).toUtf8()))
        return 1;
    const std::string ours = dir.filePath(QStringLiteral("ours.mp3")).toStdString();
    const std::string theirs = dir.filePath(QStringLiteral("pipeline.mp3")).toStdString();
    const std::string pipeline = "espeak-ng -v ru --stdout -f '" + textUtf8Path.toStdString() + "' | lame -m m -b 32 - '"
                                 + theirs + "'";

    std::printf("export: %lld characters of Russian text, %d cores usable; medians of %d runs after a warm-up\n",
                static_cast<long long>(Win1251ToUnicode(text1251).size()), UsableCores(), BenchRuns);
    BenchSummary summary;
    std::vector<int> cores;
    for (int n : {2, 4})
        if (n < UsableCores())
            cores.push_back(n);
    cores.push_back(UsableCores());
    for (int n : cores) {
        std::vector<std::string> prefix = {"taskset", "-c", FirstCpus(n)};
        std::vector<std::string> a = prefix, b = prefix;
        for (const std::string &s : {std::string(ONDRAVELIX_PROGRAM), std::string("--export-mp3"), ours,
                                     text1251Path.toStdString()})
            a.push_back(s);
        for (const std::string &s : {std::string("sh"), std::string("-c"), pipeline})
            b.push_back(s);
        const Side x = Measure(a, QString::fromStdString(ours));
        const Side y = Measure(b, QString::fromStdString(theirs));
        const std::string figure = Printed("export, %d cores: real-time factor", n);
        if (!x.ok || !y.ok) {
            std::printf("  %2d cores: a run failed\n", n);
            summary.Fail(figure, x.ok ? "the pipeline failed" : "the export failed");
            continue;
        }
        const Spread rx = RateOf(x.wall, x.audio), ry = RateOf(y.wall, y.audio);
        const double ratio = rx.median / ry.median;
        const double target = n == 4 ? 3.0 : n == 2 ? 1.7 : 0;
        std::printf("  %2d cores (cpus %s): export %s real time (%.0f s of sound in %s, %ld MB peak), "
                    "espeak-ng | lame %s (%.0f s in %s); ratio %.2f\n",
                    n, FirstCpus(n).c_str(), Shown(rx, 1, "x", 0).c_str(), x.audio, ShownS(x.wall).c_str(), x.rss / 1024,
                    Shown(ry, 1, "x", 0).c_str(), y.audio, ShownS(y.wall).c_str(), ratio);
        summary.Add(figure, Shown(rx, 1, "x", 0), "pipeline " + Shown(ry, 1, "x", 0), Times(ratio),
                    target > 0 ? Printed(">= %.1fx pipeline", target) : "-", target > 0 ? Meets(ratio >= target) : Verdict::Info);
    }

    // Memory on a large book: the same text repeated to 2 MB (one run: a
    // bound, not a time).
    QByteArray book;
    while (book.size() < 2 * 1024 * 1024)
        book += text1251;
    const QString bookPath = dir.filePath(QStringLiteral("book.txt"));
    if (!Write(bookPath, book))
        return 1;
    const RunResult r = Run({ONDRAVELIX_PROGRAM, "--export-mp3", ours, bookPath.toStdString()});
    const double audio = Mp3Seconds(QString::fromStdString(ours));
    std::printf("  2 MB text, all cores: %.1f hours of sound in %.1f s, %ld MB peak (bound 200 MB)\n", audio / 3600,
                r.wall, r.maxRssKb / 1024);
    if (r.ok && audio > 0)
        summary.Add("export of a 2 MB text: peak memory", Printed("%ld MB", r.maxRssKb / 1024), "-", "-", "< 200 MB",
                    Meets(r.maxRssKb / 1024 < 200));
    else
        summary.Fail("export of a 2 MB text: peak memory", "the export failed");
    return summary.Finish();
}
