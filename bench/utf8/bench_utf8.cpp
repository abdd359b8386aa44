// Opening a 50 MB UTF-8 file against the same text in Windows-1251 (target:
// at most 1.3 times as long), the encoding guess on the 50 MB file (target:
// under 20 ms), and re-encoding the open document with its undo.
#include "editor/DocumentFiles.h"
#include "editor/EditorControl.h"
#include "editor/EditorSetup.h"
#include "editor/RecodeDocument.h"
#include "encodings/CodePages.h"
#include "encodings/FileEncodingGuess.h"
#include "encodings/Recode.h"
#include "encodings/Utf8Display.h"
#include "core/AppState.h"
#include "core/DocumentState.h"
#include "core/Settings.h"
#include "support/BenchFigures.h"
#include "support/TestUiHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <cstdio>
#include <random>

namespace {

constexpr qint64 Utf8Size = qint64(50) << 20;

// Russian-looking prose in Windows-1251: words of Cyrillic letters, some
// punctuation, lines of 40-100 letters ending in CR LF; as much as makes
// 50 MB in UTF-8.
QByteArray MakeWin1251Text()
{
    std::mt19937 rng(1251);
    QByteArray out;
    qint64 utf8 = 0, lineStart = 0;
    while (utf8 < Utf8Size) {
        const int len = 2 + int(rng() % 9);
        for (int i = 0; i < len; ++i)
            out.append(char(0xE0 + rng() % 32));
        utf8 += 2 * len;
        if (rng() % 12 == 0) {
            out.append(rng() % 2 ? '.' : ',');
            ++utf8;
        }
        if (out.size() - lineStart > 40 + qint64(rng() % 60)) {
            out.append("\r\n");
            utf8 += 2;
            lineStart = out.size();
        } else {
            out.append(' ');
            ++utf8;
        }
    }
    return out;
}

void Settle(EditorControl &editor)
{
    QCoreApplication::processEvents();
    editor.Viewport()->repaint();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    AppState.RTFWordWrap = NoWordWrap;
    QWidget frame;
    frame.resize(1000, 700);
    DocumentState document;
    TestUiHost host;
    EditorControl &editor = *CreateEditor(&frame, document);
    // Opened as the program opens a file: read whole, guessed, shown.
    DocumentFiles files(editor, document, host);
    editor.resize(1000, 700);
    frame.show();
    Settle(editor);

    const QByteArray win1251 = MakeWin1251Text();
    const QByteArray utf8 = Recode(win1251, Win1251, Utf8);
    QTemporaryDir dir;
    const QString win1251Path = dir.filePath(QStringLiteral("text-1251.txt"));
    const QString utf8Path = dir.filePath(QStringLiteral("text-utf8.txt"));
    for (const auto &[path, bytes] : {std::pair{win1251Path, win1251}, std::pair{utf8Path, utf8}}) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 1;
    }

    BenchSummary summary;
    std::printf("%-14s %10s %26s %8s %11s\n", "file", "size MB", "open s (median, min-max)", "guess", "same bytes");
    Spread open[2];
    const struct {
        const char *name;
        const QString *path;
        const QByteArray *bytes;
        Encoding expected;
    } texts[] = {{"Windows-1251", &win1251Path, &win1251, Win1251}, {"UTF-8", &utf8Path, &utf8, Utf8}};
    bool right = true;
    for (int i = 0; i < 2; ++i) {
        bool ok = true, guessed = true;
        open[i] = SampleRuns([&] {
            // The document before goes first, outside the time taken.
            editor.SetPlainBytes({}, Win1251);
            Settle(editor);
            QElapsedTimer t;
            t.start();
            ok = files.LoadDocument(*texts[i].path, PlainText) && ok;
            Settle(editor);
            const double seconds = t.nsecsElapsed() / 1e9;
            guessed = guessed && document.CurrentEncoding() == texts[i].expected;
            return seconds;
        });
        const bool same = editor.PlainBytes() == *texts[i].bytes;
        right = right && ok && guessed && same;
        std::printf("%-14s %10.1f %26s %8s %11s\n", texts[i].name, texts[i].bytes->size() / 1048576.0,
                    ShownS(open[i], 3).c_str(), ok && guessed ? "right" : "WRONG", same ? "yes" : "NO");
    }
    const double ratio = open[1].median / open[0].median;
    std::printf("opening UTF-8 costs %.2f times the same text in Windows-1251 (target <= 1.3)\n", ratio);
    if (right)
        summary.Add(Printed("open %.0f MB UTF-8 vs the same text in 1251", utf8.size() / 1048576.0), ShownS(open[1], 3),
                    "1251 " + ShownS(open[0], 3), Times(ratio), "<= 1.3x", Meets(ratio <= 1.3));
    else
        summary.Fail("open 50 MB UTF-8 vs the same text in 1251", "wrong guess or other bytes");

    // Re-encoding the open UTF-8 document into Windows-1251, and its undo back.
    {
        bool recodedRight = true, back = true;
        std::vector<double> undos;
        const Spread recode = SampleRuns([&] {
            QElapsedTimer t;
            t.start();
            const bool recoded = RecodeDocument(editor, document, host, Win1251);
            Settle(editor);
            const double seconds = t.nsecsElapsed() / 1e9;
            recodedRight = recodedRight && recoded && editor.PlainBytes() == win1251 && document.CurrentEncoding() == Win1251;
            t.restart();
            editor.Document()->undo();
            Settle(editor);
            undos.push_back(t.nsecsElapsed() / 1e9);
            back = back && editor.PlainBytes() == utf8 && document.CurrentEncoding() == Utf8;
            return seconds;
        });
        undos.erase(undos.begin());
        const Spread undo = SpreadOf(undos);
        std::printf("re-encoding 50 MB of UTF-8 into Windows-1251: %s (%s); its undo: %s (%s)\n", ShownS(recode, 3).c_str(),
                    recodedRight ? "right" : "WRONG", ShownS(undo, 3).c_str(), back ? "right" : "WRONG");
        if (!recodedRight || !back)
            summary.Fail("re-encode 50 MB UTF-8 into 1251 and undo", "wrong bytes or code page");
        else
            summary.Add("re-encode 50 MB UTF-8 into 1251, then undo", ShownS(recode, 2) + ", undo " + ShownMs(undo, 0), "-",
                        "-", "-", Verdict::Info);
    }

    Encoding e = Win1251;
    const Spread guess = TimeRuns([&] { e = GuessFileEncoding(utf8); }, 21);
    const Spread guessPage = TimeRuns([&] { (void)GuessFileEncoding(win1251); }, 21);
    std::printf("guess on the 50 MB UTF-8 file: %s (%s; target < 20 ms); on the Windows-1251 one: %s\n",
                ShownMs(guess, 3).c_str(), e == Utf8 ? "UTF-8" : "WRONG", ShownMs(guessPage, 3).c_str());
    if (e != Utf8)
        summary.Fail("encoding guess on 50 MB UTF-8", "guessed wrong");
    else
        summary.Add("encoding guess on 50 MB UTF-8", ShownMs(guess, 2), "-", "-", "< 20 ms", Meets(guess.median < 20e-3));

    const Spread decode = TimeRuns([&] { (void)Utf8ToDisplay(utf8); });
    const Spread decodePage = TimeRuns([&] { (void)DecodeForDisplay(win1251, Win1251); });
    std::printf("display decoding: UTF-8 %.0f MB/s of bytes, Windows-1251 %.0f MB/s\n",
                utf8.size() / 1048576.0 / decode.median, win1251.size() / 1048576.0 / decodePage.median);
    return summary.Finish();
}
