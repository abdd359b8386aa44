// Find and replace in a 50 MB Cyrillic plain-text document: F3 to the only
// match at the very end, and "Заменить все" of a common word with some
// 100,000 matches, each including the editor's update; F3 against one
// memchr pass over the document's bytes.
#include "dialogs/FindDialog.h"
#include "dialogs/FindReplace.h"
#include "editor/EditorControl.h"
#include "editor/TextSearch.h"
#include "encodings/CodePages.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr qsizetype Size = qsizetype(50) << 20;

// Russian-looking Windows-1251 prose: words of small Cyrillic letters, lines
// of 40-100 bytes ending in CR LF; every interval bytes or so the word given.
QByteArray MakeText(const QByteArray &word, qsizetype interval)
{
    std::mt19937 rng(866);
    QByteArray out;
    out.reserve(Size + 128);
    qsizetype lineStart = 0, next = interval;
    while (out.size() < Size) {
        if (out.size() >= next) {
            out.append(word);
            next += interval;
        } else {
            const int len = 2 + int(rng() % 9);
            for (int i = 0; i < len; ++i)
                out.append(char(0xE0 + rng() % 32));
        }
        if (out.size() - lineStart > 40 + qint64(rng() % 60)) {
            out.append("\r\n");
            lineStart = out.size();
        } else {
            out.append(' ');
        }
    }
    out.truncate(Size);
    return out;
}

void Settle(EditorControl &editor)
{
    QCoreApplication::processEvents();
    editor.Viewport()->repaint();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Collapse(EditorControl &editor, int position)
{
    QTextCursor c(editor.Document());
    c.setPosition(position);
    editor.SetTextCursor(c);
}

// Closes the open find dialog with one of its buttons, with the texts given.
void RunDialog(FindReplace &find, bool replace, const QString &text, const QString &replacement,
               QPushButton *(FindDialog::*button)() const)
{
    find.RunFindDialog(replace);
    FindDialog *dialog = find.OpenFindDialog();
    dialog->SearchBox()->setEditText(text);
    dialog->ReplaceBox()->setEditText(replacement);
    (dialog->*button)()->click();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);

    QWidget frame;
    frame.resize(1000, 700);
    EditorControl editor(&frame);
    editor.resize(1000, 700);
    frame.show();
    QString status;
    FindReplace find(editor, &frame, [] { return Win1251; }, [&](const QString &text) { status = text; });

    // F3 to the only match, at the end.
    const QString last = QStringLiteral("Заключительное");
    QByteArray bytes = MakeText({}, Size * 2);
    const QByteArray tail = " " + UnicodeToWin1251(last) + ".";
    bytes.replace(Size - tail.size(), tail.size(), tail);
    editor.SetPlainBytes(bytes, Win1251);
    Settle(editor);
    const int expected = editor.Document()->characterCount() - 1 - int(last.size()) - 1;

    RunDialog(find, false, last.toLower(), {}, &FindDialog::FindNextButton);
    const bool found = editor.TextCursor().position() == expected;
    std::vector<double> f3, core, scan;
    for (int i = 0; i < 7; ++i) {
        Collapse(editor, 0);
        Settle(editor);
        QElapsedTimer t;
        t.start();
        find.FindNext();
        Settle(editor);
        f3.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        const TextSearch search(last.toLower(), SearchTarget {}, SearchOptions {});
        const int p = search.FindForward(*editor.Document(), 0, editor.Document()->characterCount() - 1);
        core.push_back(t.nsecsElapsed() / 1e6);
        if (p != expected)
            std::printf("the search alone found %d, not %d\n", p, expected);
    }
    const QByteArray plain = editor.PlainBytes();
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer t;
        t.start();
        const void *hit = std::memchr(plain.constData(), 0x01, size_t(plain.size()));
        scan.push_back(t.nsecsElapsed() / 1e6);
        if (hit)
            std::printf("memchr found a byte it should not\n");
    }
    std::printf("F3 over 50 MB to the only match at its end: median %.1f ms (target < 100 ms)%s\n", Median(f3),
                found ? "" : ", NOT FOUND");
    std::printf("  the search alone %.1f ms; memchr over the same bytes %.2f ms: ratio %.1f\n", Median(core),
                Median(scan), Median(f3) / Median(scan));

    // "Заменить все" of a common word, some 100,000 times.
    const QString word = QStringLiteral("который");
    bytes = MakeText(" " + UnicodeToWin1251(word) + " ", Size / 100000);
    editor.SetPlainBytes(bytes, Win1251);
    Collapse(editor, 0);
    Settle(editor);
    QElapsedTimer t;
    t.start();
    RunDialog(find, true, word, QStringLiteral("которая"), &FindDialog::ReplaceAllButton);
    Settle(editor);
    const double replaceAll = t.elapsed() / 1000.0;
    QByteArray want = bytes;
    want.replace(UnicodeToWin1251(word), UnicodeToWin1251(QStringLiteral("которая")));
    const bool same = editor.PlainBytes() == want;
    t.restart();
    editor.Document()->undo();
    Settle(editor);
    const double undo = t.elapsed() / 1000.0;
    const bool undone = editor.PlainBytes() == bytes;
    std::printf("\"Заменить все\" in 50 MB: %s in %.2f s with the editor's update (target < 3 s)%s\n",
                qPrintable(status), replaceAll, same ? "" : ", WRONG BYTES");
    std::printf("  one undo step back in %.2f s%s\n", undo, undone ? "" : ", NOT THE SAME BYTES");
    return found && same && undone ? 0 : 1;
}
