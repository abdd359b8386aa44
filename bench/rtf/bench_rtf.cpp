// RTF figures on a 10 MB document with many formatting runs: reading it,
// writing it back, and the anchors: the same characters loaded as plain text,
// once into a bare document and once as the program opens a plain-text file.
// The target is reading within 3x the plain-text load; and the window's
// events are to wait no longer than 100 ms during a rich open.
#include "core/AppState.h"
#include "core/DocumentState.h"
#include "editor/DocumentFiles.h"
#include "editor/EditorControl.h"
#include "editor/EditorSetup.h"
#include "encodings/CodePages.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"
#include "support/BenchFigures.h"
#include "support/TestUiHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Russian sentences in Windows-1251 as \'hh, the way Western word processors
// save them, with bold, italic, colour and size runs every few words, and
// some \uN characters with their fallbacks.
QByteArray MakeRtf(qsizetype size)
{
    const char *words[] = {"\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2", "\\'ec\\'e8\\'f0", "\\'e4\\'ee\\'ec",
                           "\\'f7\\'e8\\'f2\\'e0\\'e5\\'f2", "\\'ea\\'ed\\'e8\\'e3\\'f3", "\\u8364\\'88",
                           "\\'e2\\'f1\\'b8", "\\'f5\\'ee\\'f0\\'ee\\'f8\\'ee", "\\'f2\\'e5\\'ea\\'f1\\'f2"};
    const char *runs[] = {"{\\b ", "{\\i ", "{\\cf1 ", "{\\fs28 ", "{\\ul ", "{\\b\\i "};
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Arial;}"
                     "{\\f1\\fnil\\fcharset204 Times New Roman;}}{\\colortbl;\\red200\\green0\\blue0;}\n"
                     "\\pard\\plain\\f0\\fs24 ";
    rtf.reserve(size + 1024);
    unsigned n = 0;
    while (rtf.size() < size) {
        for (int s = 0; s < 8; ++s) {
            for (int w = 0; w < 9; ++w, ++n) {
                if (n % 5 == 0) {
                    rtf += runs[n % 6];
                    rtf += words[(n * 7) % 9];
                    rtf += '}';
                } else {
                    rtf += words[(n * 7) % 9];
                }
                rtf += ' ';
            }
            rtf += "Latin words 123. ";
        }
        rtf += (n % 3) ? "\\par\n" : "\\par\\pard\\qj\\li720\\f1 ";
    }
    rtf += "}";
    return rtf;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const QByteArray rtf = MakeRtf(10 * 1024 * 1024);
    QTextDocument doc;
    const Spread read = TimeRuns([&] { ReadRtf(rtf, doc); });
    const QString text = doc.toPlainText();
    QByteArray written;
    const Spread write = TimeRuns([&] { written = WriteRtf(doc); });
    const Spread plain = TimeRuns([&] {
        QTextDocument bare;
        bare.setPlainText(text);
    });
    QTextDocument again;
    const Spread reread = TimeRuns([&] { ReadRtf(written, again); });

    // As the program opens files: the editor, its views and the code-page guess.
    QTemporaryDir dir;
    const QString rtfPath = dir.filePath("bench.rtf"), txtPath = dir.filePath("bench.txt");
    QFile rtfFile(rtfPath), txtFile(txtPath);
    rtfFile.open(QIODevice::WriteOnly);
    rtfFile.write(rtf);
    rtfFile.close();
    txtFile.open(QIODevice::WriteOnly);
    txtFile.write(UnicodeToWin1251(QString(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n"))));
    txtFile.close();
    DocumentState document;
    TestUiHost host;
    std::unique_ptr<EditorControl> editor(CreateEditor(nullptr, document));
    DocumentFiles files(*editor, document, host);
    bool opened = true;
    // Nine runs each, in turn: one figure set against the other wants both
    // taken in the same moments of a shared machine. The document an open
    // replaces is deleted by the event loop once the open is done, before
    // the next one.
    const SideBySide opens = TimeSideBySide(
        [&] { opened = files.LoadDocument(txtPath, PlainText) && opened; },
        [&] { opened = files.LoadDocument(rtfPath, RichText) && opened; },
        [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }, 9);
    const Spread &loadPlain = opens.first, &loadRich = opens.second;
    const double ratio = opens.ratio.median;
    // How long the window's events wait during a rich open: a timer asks
    // every few milliseconds, and the longest gap between its calls counts.
    std::vector<double> gaps;
    for (int run = 0; run <= BenchRuns; ++run) {
        QElapsedTimer clock;
        double last = 0, longest = 0; // from the start of the open
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const double now = clock.nsecsElapsed() / 1e9;
            longest = std::max(longest, now - last);
            last = now;
        });
        tick.start(5);
        clock.start();
        opened = files.LoadDocument(rtfPath, RichText) && opened;
        tick.stop();
        if (run > 0)
            gaps.push_back(std::max(longest, clock.nsecsElapsed() / 1e9 - last));
    }
    const Spread waited = SpreadOf(gaps);
    const bool kept = again.toPlainText() == text;

    std::printf("rtf: input %.1f MB, %lld characters in %d paragraphs; medians of %d runs after a warm-up"
                " (the opens: %d in turn)\n",
                rtf.size() / 1048576.0, static_cast<long long>(text.size()), doc.blockCount(), BenchRuns, loadRich.runs);
    std::printf("rtf: read                      %s  (%.1f MB/s)\n", ShownMs(read).c_str(),
                rtf.size() / 1048576.0 / read.median);
    std::printf("rtf: write                     %s  (%.1f MB out)\n", ShownMs(write).c_str(), written.size() / 1048576.0);
    std::printf("rtf: read own output           %s\n", ShownMs(reread).c_str());
    std::printf("rtf: plain text, bare document %s\n", ShownMs(plain).c_str());
    std::printf("rtf: open as plain text        %s  (LoadDocument, format 1)\n", ShownMs(loadPlain).c_str());
    std::printf("rtf: open as RTF               %s  (LoadDocument, format 2)\n", ShownMs(loadRich).c_str());
    std::printf("rtf: open RTF / open plain text, each run against the plain open next to it = %.2fx (%.2f-%.2f);"
                " of the medians %.2fx (target <= 3x)\n",
                ratio, opens.ratio.min, opens.ratio.max, loadRich.median / loadPlain.median);
    std::printf("rtf: longest the events wait during the RTF open %s\n", ShownMs(waited).c_str());
    std::printf("rtf: read / bare plain-text document = %.2fx\n", read.median / plain.median);
    std::printf("rtf: round trip keeps the text: %s\n", kept ? "yes" : "NO");

    BenchSummary summary;
    if (opened)
        summary.Add("open 10 MB RTF vs the same text as plain", ShownMs(loadRich, 0), "plain " + ShownMs(loadPlain, 0),
                    Times(ratio), "<= 3x", Meets(ratio <= 3));
    else
        summary.Fail("open 10 MB RTF vs the same text as plain", "an open failed");
    if (opened)
        summary.Add("longest wait of the window's events, 10 MB RTF open", ShownMs(waited, 0), "-", "-", "< 100 ms",
                    Meets(waited.median < 0.1));
    summary.Add("read 10 MB RTF vs a bare plain-text document", ShownMs(read, 0), "bare " + ShownMs(plain, 0),
                Times(read.median / plain.median), "-", Verdict::Info);
    if (kept)
        summary.Add("write 10 MB RTF", ShownMs(write, 0), "-", "-", "-", Verdict::Info);
    else
        summary.Fail("write 10 MB RTF", "its own output read back to other text");
    return summary.Finish();
}
