// Opening a 50 MB Russian plain-text file, and typing at its end, in the real
// program and in FeatherPad, each as a whole cold process on the same X server
// and watched the same way from outside (WatchedProgram): from the start of
// the process until its window names the file and its event loop is idle; the
// longest its window leaves a ping unanswered meanwhile; the peak memory then;
// Ctrl+End; and from each key press to the first paint of the typed text, in
// a window of the same size for both. Both open the same bytes, UTF-8:
// FeatherPad reads UTF-8 and this program does too, so neither converts more
// than the other. The program also opens the same characters in
// Windows-1251, its own code page, where the file is half the size and its
// memory against the file the stricter figure.
// Runs under scripts/with-xvfb (a free display) and scripts/with-pulse.
#include "WatchedProgram.h"
#include "encodings/CodePages.h"
#include "support/BenchFigures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr qint64 FileSize = qint64(50) << 20;
constexpr int KeysPerRun = 10;
// The window both programs type in (each opens the file at its own size).
constexpr int TypingWidth = 800, TypingHeight = 600;
constexpr std::uint32_t KeyX = 0x78, KeyEnd = 0xFF57;

// Russian prose as plain-text books are kept: the words of the sample text in
// a random order, in sentences of 4-16 words and paragraphs of 1-6 sentences,
// each paragraph indented and wrapped at 72 characters; FileSize bytes of UTF-8.
QString MakeText(const QString &sample)
{
    QStringList words;
    for (const QString &w : sample.split(QRegularExpression(QStringLiteral("[\\s,.;:!?—()«»\"]+")), Qt::SkipEmptyParts))
        if (w.size() > 1 || w.at(0).isLetter())
            words << w.toLower();
    QRandomGenerator rng(1251);
    const QStringList ends = {QStringLiteral("."), QStringLiteral("."), QStringLiteral("."), QStringLiteral("!"),
                              QStringLiteral("?"), QStringLiteral("...")};
    QString text;
    qint64 bytes = 0;
    while (bytes < FileSize) {
        QString paragraph = QStringLiteral("   ");
        qsizetype lineStart = 0;
        for (int s = 1 + int(rng.bounded(6)); s > 0; --s) {
            for (int n = 4 + int(rng.bounded(13)), first = 1; n > 0; --n, first = 0) {
                QString word = words[int(rng.bounded(words.size()))];
                if (first)
                    word[0] = word[0].toUpper();
                if (n == 1)
                    word += ends[int(rng.bounded(ends.size()))];
                else if (rng.bounded(7) == 0)
                    word += u',';
                const bool start = paragraph.size() == 3 && lineStart == 0;
                if (!start && paragraph.size() - lineStart + 1 + word.size() > 72) {
                    paragraph += u'\n';
                    lineStart = paragraph.size();
                } else if (!start) {
                    paragraph += u' ';
                }
                paragraph += word;
            }
        }
        paragraph += u'\n';
        bytes += paragraph.toUtf8().size();
        text += paragraph;
    }
    const QByteArray utf8 = text.toUtf8().left(FileSize);
    return QString::fromUtf8(utf8.left(utf8.lastIndexOf('\n') + 1));
}

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

struct Side {
    const char *name;
    QString program;
    QStringList arguments;
    QString home;
};

struct Run {
    double open = -1;
    double unanswered = -1;   // the longest the window left a ping waiting during the open
    long peakKb = -1;
    double toEnd = -1;
    std::vector<double> keys;
    QString size, typedIn;   // the window as it opened, and as typed in
    QString failure;
};

// One cold start of a program on a file: a fresh settings and runtime
// directory, the same home and caches (fonts) for every run of that program.
Run RunOnce(const Side &side, const QString &file, bool typing, const QString &scratch, int number)
{
    const QString run = QStringLiteral("%1/%2-run%3").arg(scratch, QString::fromLatin1(side.name)).arg(number);
    QDir().mkpath(run + QStringLiteral("/config"));
    QDir().mkpath(run + QStringLiteral("/runtime"));
    QFile::setPermissions(run + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), side.home);
    env.insert(QStringLiteral("XDG_CACHE_HOME"), side.home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), side.home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), run + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run + QStringLiteral("/runtime"));
    // No session bus: neither hands the file to an instance elsewhere.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + run + QStringLiteral("/no-bus"));

    Run r;
    WatchedProgram program;
    if (!program.Start(side.program, side.arguments + QStringList{file}, env, run + QStringLiteral("/stderr.txt"))) {
        r.failure = program.Failure();
        return r;
    }
    r.open = program.ShownAndIdle(QFileInfo(file).fileName(), 300);
    if (r.open < 0) {
        r.failure = program.Failure();
        return r;
    }
    r.peakKb = program.PeakKb();
    r.unanswered = program.LongestUnanswered();
    r.size = program.WindowSize();
    // Each program opens at its own size; a typed key repaints its line
    // across the window, so both type in windows of one size.
    if (typing && program.Resize(TypingWidth, TypingHeight) && program.Focus()) {
        r.typedIn = program.WindowSize();
        if (r.typedIn != QStringLiteral("%1x%2").arg(TypingWidth).arg(TypingHeight)) {
            r.failure = QStringLiteral("its window stayed %1").arg(r.typedIn);
            program.Stop();
            return r;
        }
        // From the press until the jump is done and painted.
        const double pressed = program.Now();
        if (program.KeyToScreen(KeyEnd, true) >= 0) {
            const double done = program.WaitIdle(120);
            r.toEnd = done < 0 ? -1 : done - pressed;
        }
        if (r.toEnd < 0)
            r.failure = program.Failure();
        for (int k = 0; k <= KeysPerRun && r.toEnd >= 0; ++k) {
            const double key = program.KeyToScreen(KeyX);
            if (key < 0 || program.WaitIdle(30) < 0) {
                r.failure = program.Failure();
                r.keys.clear();
                break;
            }
            if (k > 0)
                r.keys.push_back(key);
        }
    }
    program.Stop();
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchSummary summary;
    const QString featherpad = QStandardPaths::findExecutable(QStringLiteral("featherpad"));
    // Held open to the end: the X server resets itself whenever its last
    // client leaves, and no run may start during a reset.
    const WatchedProgram keeper;
    if (!keeper.Connected() || featherpad.isEmpty()) {
        std::printf("needs an X display with the damage and test extensions, and featherpad\n");
        summary.Fail("open 50 MB vs FeatherPad", "no X display or no featherpad");
        return summary.Finish();
    }
    QFile sampleFile(QStringLiteral(ONDRAVELIX_SAMPLE));
    QTemporaryDir dir;
    if (!sampleFile.open(QIODevice::ReadOnly) || !dir.isValid()) {
        summary.Fail("open 50 MB vs FeatherPad", "no sample text");
        return summary.Finish();
    }
    const QString text = MakeText(Win1251ToUnicode(sampleFile.readAll()));
    const QByteArray utf8 = text.toUtf8(), win1251 = UnicodeToWin1251(text);
    const QString utf8Path = dir.filePath(QStringLiteral("russian-utf8.txt"));
    const QString win1251Path = dir.filePath(QStringLiteral("russian-1251.txt"));
    if (!Write(utf8Path, utf8) || !Write(win1251Path, win1251) || Win1251ToUnicode(win1251) != text) {
        summary.Fail("open 50 MB vs FeatherPad", "could not write the text");
        return summary.Finish();
    }
    const Side ours{"ours", QStringLiteral(ONDRAVELIX_PROGRAM), {}, dir.filePath(QStringLiteral("ours-home"))};
    const Side theirs{"featherpad", featherpad, {}, dir.filePath(QStringLiteral("featherpad-home"))};
    for (const Side *s : {&ours, &theirs})
        QDir().mkpath(s->home);
    std::printf("editor: %lld characters of Russian text, %.1f MB in UTF-8, %.1f MB in Windows-1251; each program a "
                "whole cold process on the same X server, %d runs each (alternating) after a warm-up; both type in a "
                "%dx%d window\n",
                (long long)text.size(), utf8.size() / 1048576.0, win1251.size() / 1048576.0, BenchRuns, TypingWidth,
                TypingHeight);

    // Alternating, so that a change of the machine's load falls on both.
    std::vector<Run> runs[2];
    int number = 0;
    for (int round = 0; round <= BenchRuns; ++round)
        for (int i = 0; i < 2; ++i) {
            const Side &side = i == 0 ? ours : theirs;
            Run r = RunOnce(side, utf8Path, true, dir.path(), ++number);
            std::printf("  %-10s run %d: open %.3f s, unanswered at most %.0f ms, peak %ld MB, window %s (typed in %s), "
                        "Ctrl+End %.3f s, keys %s%s%s\n",
                        side.name, round, r.open, r.unanswered * 1000, r.peakKb / 1024, qPrintable(r.size),
                        qPrintable(r.typedIn), r.toEnd,
                        ShownMs(SpreadOf(r.keys)).c_str(), round == 0 ? " (warm-up)" : "",
                        r.failure.isEmpty() ? "" : qPrintable(QStringLiteral("; FAILED: ") + r.failure));
            if (round > 0)
                runs[i].push_back(std::move(r));
        }
    std::vector<double> page;
    std::vector<double> pagePeak;
    for (int round = 0; round <= BenchRuns; ++round) {
        const Run r = RunOnce(ours, win1251Path, false, dir.path(), ++number);
        std::printf("  %-10s run %d, Windows-1251: open %.3f s, peak %ld MB%s%s\n", ours.name, round, r.open,
                    r.peakKb / 1024, round == 0 ? " (warm-up)" : "",
                    r.failure.isEmpty() ? "" : qPrintable(QStringLiteral("; FAILED: ") + r.failure));
        if (round > 0 && r.open >= 0) {
            page.push_back(r.open);
            pagePeak.push_back(double(r.peakKb) * 1024);
        }
    }

    // Every run has to have worked for a figure to stand.
    struct Figures {
        Spread open, unanswered, peak, toEnd, keys;
        bool opened = true, typed = true;
    } f[2];
    for (int i = 0; i < 2; ++i) {
        std::vector<double> open, unanswered, peak, toEnd, keys;
        for (const Run &r : runs[i]) {
            f[i].opened = f[i].opened && r.open >= 0 && r.peakKb > 0;
            f[i].typed = f[i].typed && r.toEnd >= 0 && !r.keys.empty();
            open.push_back(r.open);
            unanswered.push_back(r.unanswered);
            peak.push_back(double(r.peakKb) * 1024);
            toEnd.push_back(r.toEnd);
            keys.insert(keys.end(), r.keys.begin(), r.keys.end());
        }
        f[i].open = SpreadOf(open);
        f[i].unanswered = SpreadOf(unanswered);
        f[i].peak = SpreadOf(peak);
        f[i].toEnd = SpreadOf(toEnd);
        f[i].keys = SpreadOf(keys);
    }
    const double size = double(utf8.size());
    const std::string openFigure = "open 50 MB UTF-8, start to shown and idle";
    if (f[0].opened && f[1].opened) {
        const double ratio = f[0].open.median / f[1].open.median;
        summary.Add(openFigure, ShownS(f[0].open), "FeatherPad " + ShownS(f[1].open), Times(ratio),
                    "<= 0.5x FeatherPad", Meets(ratio <= 0.5));
        // Pinged every 10 ms from the moment its window is mapped until it is idle.
        summary.Add("longest the window leaves a ping unanswered, 50 MB open", ShownMs(f[0].unanswered, 0),
                    "FeatherPad " + ShownMs(f[1].unanswered, 0), Times(f[0].unanswered.median / f[1].unanswered.median),
                    "< 100 ms", Meets(f[0].unanswered.max < 0.1));
        const Spread oursX = Scaled(f[0].peak, 1 / size), padX = Scaled(f[1].peak, 1 / size);
        summary.Add("peak memory / file size, 50 MB UTF-8", Shown(oursX, 1, "x", 1), "FeatherPad " + Shown(padX, 1, "x", 1),
                    Times(f[0].peak.median / f[1].peak.median), "<= 6x the file", Meets(oursX.median <= 6));
    } else {
        summary.Fail(openFigure, f[0].opened ? "FeatherPad did not show the file" : "ours did not show the file");
    }
    const std::string typingFigure = "typing at the end of 50 MB: key to screen";
    if (f[0].typed && f[1].typed) {
        summary.Add(typingFigure, ShownMs(f[0].keys), "FeatherPad " + ShownMs(f[1].keys),
                    Times(f[0].keys.median / f[1].keys.median), "<= FeatherPad", Meets(f[0].keys.median <= f[1].keys.median));
        summary.Add("Ctrl+End in 50 MB, key to idle", ShownMs(f[0].toEnd, 0), "FeatherPad " + ShownMs(f[1].toEnd, 0),
                    Times(f[0].toEnd.median / f[1].toEnd.median), "-", Verdict::Info);
    } else {
        summary.Fail(typingFigure, f[0].typed ? "FeatherPad did not take the keys" : "ours did not take the keys");
    }
    // The same characters in the program's own code page: a file half the
    // size, so the memory it takes against the file is the stricter figure.
    if (int(page.size()) == BenchRuns && f[1].opened) {
        const Spread open = SpreadOf(page), peak = Scaled(SpreadOf(pagePeak), 1 / double(win1251.size()));
        summary.Add(Printed("open the same text in 1251 (%.0f MB)", win1251.size() / 1048576.0), ShownS(open),
                    "FeatherPad UTF-8 " + ShownS(f[1].open), Times(open.median / f[1].open.median), "-", Verdict::Info);
        summary.Add(Printed("peak memory / file size, %.0f MB 1251", win1251.size() / 1048576.0), Shown(peak, 1, "x", 1),
                    "-", "-", "<= 6x the file", Meets(peak.median <= 6));
    } else {
        summary.Fail("open the same text in 1251", "ours did not show the file");
    }
    return summary.Finish();
}
