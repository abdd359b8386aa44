// Ctrl+End in large RTF documents, with and without word wrap: the key press
// as the editor receives it, until the end is shown. Sizes in MB on the
// command line (20 30 50 by default). The target is under a second.
#include "editor/DocumentFiles.h"
#include "editor/EditorControl.h"
#include "editor/EditorSetup.h"
#include "core/DocumentState.h"
#include "support/BenchFigures.h"
#include "support/TestUiHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <cstdio>

namespace {

// Russian prose in \'hh escapes with formatting runs, paragraphs of a few
// hundred characters, as word processors write books.
QByteArray MakeRtf(qsizetype size)
{
    const char *words[] = {"\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2", "\\'ec\\'e8\\'f0", "\\'e4\\'ee\\'ec",
                           "\\'f7\\'e8\\'f2\\'e0\\'e5\\'f2", "\\'ea\\'ed\\'e8\\'e3\\'f3",
                           "\\'e2\\'f1\\'b8", "\\'f5\\'ee\\'f0\\'ee\\'f8\\'ee", "\\'f2\\'e5\\'ea\\'f1\\'f2"};
    const char *runs[] = {"{\\b ", "{\\i ", "{\\fs28 "};
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Arial;}}\n"
                     "\\pard\\plain\\f0\\fs24\\sa120 ";
    rtf.reserve(size + 1024);
    unsigned n = 0;
    while (rtf.size() < size) {
        for (int w = 0; w < 40; ++w, ++n) {
            if (n % 11 == 0) {
                rtf += runs[n % 3];
                rtf += words[(n * 7) % 8];
                rtf += '}';
            } else {
                rtf += words[(n * 7) % 8];
            }
            rtf += ' ';
        }
        rtf += "\\par\n";
    }
    rtf += "}";
    return rtf;
}

// Short lines of 8-bit Windows-1251 text, one paragraph each with the space
// after of a word processor's usual style: many paragraphs for the bytes.
// Such a document in the page layout froze the window for good from 20 MB.
QByteArray MakeLinesRtf(qsizetype size)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Arial;}}\n"
                     "\\pard\\plain\\f0\\fs24\\sa200 ";
    rtf.reserve(size + 1024);
    unsigned n = 0;
    while (rtf.size() < size) {
        const int words = 3 + int(n % 7);
        for (int w = 0; w < words; ++w, ++n) {
            for (int c = 0; c < 2 + int((n * 5) % 8); ++c)
                rtf += char(0xE0 + (n * 13 + c * 7) % 32);
            rtf += ' ';
        }
        rtf += "\\par\n";
    }
    rtf += "}";
    return rtf;
}

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Seconds from Ctrl+End at the start of the document until the end is shown.
double CtrlEndSeconds(EditorControl &editor)
{
    editor.SetTextCursor(QTextCursor(editor.Document()));
    editor.EnsureCursorVisible();
    Settle();
    QWidget *view = editor.View();
    QElapsedTimer t;
    t.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::sendEvent(view, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::sendEvent(view, &release);
    editor.Viewport()->repaint();
    Settle();
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    DocumentState document;
    TestUiHost host;
    EditorControl &editor = *CreateEditor(nullptr, document);
    DocumentFiles files(editor, document, host);
    editor.resize(1000, 700);
    editor.show();
    Settle();

    QList<int> sizes = {20, 30, 50};
    if (argc > 1) {
        sizes.clear();
        for (int i = 1; i < argc; ++i)
            sizes.append(QByteArray(argv[i]).toInt());
    }
    BenchSummary summary;
    for (const bool lines : {true, false}) {
        for (int mb : sizes) {
            const QString path = dir.filePath(QStringLiteral("book%1.rtf").arg(mb));
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            const qsizetype bytes = qsizetype(mb) * 1024 * 1024;
            f.write(lines ? MakeLinesRtf(bytes) : MakeRtf(bytes));
            f.close();
            for (const bool wrap : {false, true}) {
                editor.SetWordWrap(wrap);
                if (!files.LoadDocument(path, RichText)) {
                    summary.Fail(Printed("Ctrl+End in %d MB RTF", mb), "not opened");
                    continue;
                }
                Settle();
                const Spread end = SampleRuns([&] { return CtrlEndSeconds(editor); });
                const bool atEnd = editor.TextCursor().atEnd();
                const char *shape = lines ? "short paragraphs" : "prose";
                const std::string figure =
                    Printed("Ctrl+End in %d MB RTF, %s, %s", mb, shape, wrap ? "word wrap" : "no wrap");
                if (!atEnd)
                    summary.Fail(figure, "caret not at the end");
                else
                    summary.Add(figure, ShownMs(end), "-", "-", "< 1000 ms", Meets(end.max < 1.0));
            }
        }
    }
    return summary.Finish();
}
