// RTF figures on a 10 MB document with many formatting runs: reading it,
// writing it back, and the anchors: the same characters loaded as plain text,
// once into a bare document and once as the program opens a plain-text file.
// The target is reading within 3x the plain-text load.
#include "core/DocumentState.h"
#include "editor/DocumentFiles.h"
#include "editor/EditorControl.h"
#include "support/TestUiHost.h"
#include "editor/DocumentFiles.h"
#include "editor/EditorControl.h"
#include "editor/EditorSetup.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"
#include "encodings/CodePages.h"
#include "core/AppState.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <chrono>
#include <cstdio>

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

template <typename F>
double BestMs(int rounds, F &&f)
{
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const QByteArray rtf = MakeRtf(10 * 1024 * 1024);
    QTextDocument doc;
    const double readMs = BestMs(3, [&] { ReadRtf(rtf, doc); });
    const QString text = doc.toPlainText();
    QByteArray written;
    const double writeMs = BestMs(3, [&] { written = WriteRtf(doc); });
    const double plainMs = BestMs(3, [&] {
        QTextDocument plain;
        plain.setPlainText(text);
    });
    QTextDocument again;
    const double rereadMs = BestMs(3, [&] { ReadRtf(written, again); });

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
    const double loadPlainMs = BestMs(3, [&] { files.LoadDocument(txtPath, PlainText); });
    const double loadRichMs = BestMs(3, [&] { files.LoadDocument(rtfPath, RichText); });

    std::printf("rtf: input %.1f MB, %lld characters in %d paragraphs\n", rtf.size() / 1048576.0,
                static_cast<long long>(text.size()), doc.blockCount());
    std::printf("rtf: read                      %8.1f ms  (%.1f MB/s)\n", readMs, rtf.size() / 1048576.0 / (readMs / 1000));
    std::printf("rtf: write                     %8.1f ms  (%.1f MB out)\n", writeMs, written.size() / 1048576.0);
    std::printf("rtf: read own output           %8.1f ms\n", rereadMs);
    std::printf("rtf: plain text, bare document %8.1f ms\n", plainMs);
    std::printf("rtf: open as plain text        %8.1f ms  (LoadDocument, format 1)\n", loadPlainMs);
    std::printf("rtf: open as RTF               %8.1f ms  (LoadDocument, format 2)\n", loadRichMs);
    std::printf("rtf: open RTF / open plain text = %.2fx (target <= 3x) %s\n", loadRichMs / loadPlainMs,
                loadRichMs <= 3 * loadPlainMs ? "ok" : "OVER");
    std::printf("rtf: read / bare plain-text document = %.2fx\n", readMs / plainMs);
    std::printf("rtf: round trip keeps the text: %s\n", again.toPlainText() == text ? "yes" : "NO");
    return 0;
}
