// Find and replace in a 50 MB Cyrillic plain-text document: F3 to the only
// match at the very end, and "Заменить все" of a common word with some
// 100,000 matches, each including the editor's update; F3 against one
// memchr pass over the document's bytes.
#include "dialogs/FindDialog.h"
#include "dialogs/FindReplace.h"
#include "editor/EditorControl.h"
#include "editor/TextSearch.h"
#include "encodings/CodePages.h"
#include "support/BenchFigures.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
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

    BenchSummary summary;
    // The first search goes through the dialog; the runs are F3 after it.
    RunDialog(find, false, last.toLower(), {}, &FindDialog::FindNextButton);
    bool found = editor.TextCursor().position() == expected;
    std::vector<double> core;
    const Spread f3 = SampleRuns(
        [&] {
            Collapse(editor, 0);
            Settle(editor);
            QElapsedTimer t;
            t.start();
            find.FindNext();
            Settle(editor);
            const double seconds = t.nsecsElapsed() / 1e9;
            found = found && editor.TextCursor().position() == expected;
            t.restart();
            const TextSearch search(last.toLower(), SearchTarget {}, SearchOptions {});
            const int p = search.FindForward(*editor.Document(), 0, editor.Document()->characterCount() - 1);
            core.push_back(t.nsecsElapsed() / 1e9);
            if (p != expected)
                std::printf("the search alone found %d, not %d\n", p, expected);
            return seconds;
        },
        7);
    core.erase(core.begin());
    const QByteArray plain = editor.PlainBytes();
    const Spread scan = TimeRuns(
        [&] {
            if (std::memchr(plain.constData(), 0x01, size_t(plain.size())))
                std::printf("memchr found a byte it should not\n");
        },
        7);
    std::printf("F3 over 50 MB to the only match at its end: %s (target < 100 ms)%s\n", ShownMs(f3).c_str(),
                found ? "" : ", NOT FOUND");
    std::printf("  the search alone %s; memchr over the same bytes %s: ratio %.1f\n", ShownMs(SpreadOf(core)).c_str(),
                ShownMs(scan, 2).c_str(), f3.median / scan.median);
    if (found)
        summary.Add("F3 over 50 MB to the only match at its end", ShownMs(f3), "memchr " + ShownMs(scan, 2),
                    Times(f3.median / scan.median), "< 100 ms", Meets(f3.median < 0.1));
    else
        summary.Fail("F3 over 50 MB to the only match at its end", "match not found");

    // "Заменить все" of a common word, some 100,000 times, from the same
    // document each run.
    const QString word = QStringLiteral("который");
    bytes = MakeText(" " + UnicodeToWin1251(word) + " ", Size / 100000);
    QByteArray want = bytes;
    want.replace(UnicodeToWin1251(word), UnicodeToWin1251(QStringLiteral("которая")));
    bool same = true, undone = true;
    std::vector<double> undos;
    const Spread replaceAll = SampleRuns([&] {
        editor.SetPlainBytes(bytes, Win1251);
        Collapse(editor, 0);
        Settle(editor);
        QElapsedTimer t;
        t.start();
        RunDialog(find, true, word, QStringLiteral("которая"), &FindDialog::ReplaceAllButton);
        Settle(editor);
        const double seconds = t.nsecsElapsed() / 1e9;
        same = same && editor.PlainBytes() == want;
        t.restart();
        editor.Document()->undo();
        Settle(editor);
        undos.push_back(t.nsecsElapsed() / 1e9);
        undone = undone && editor.PlainBytes() == bytes;
        return seconds;
    });
    undos.erase(undos.begin());
    std::printf("\"Заменить все\" in 50 MB: %s in %s with the editor's update (target < 3 s)%s\n", qPrintable(status),
                ShownS(replaceAll).c_str(), same ? "" : ", WRONG BYTES");
    std::printf("  one undo step back in %s%s\n", ShownS(SpreadOf(undos)).c_str(), undone ? "" : ", NOT THE SAME BYTES");
    if (same && undone)
        summary.Add("replace all, 100,000 matches in 50 MB", ShownS(replaceAll), "-", "-", "< 3 s",
                    Meets(replaceAll.median < 3));
    else
        summary.Fail("replace all, 100,000 matches in 50 MB", same ? "undo gave other bytes" : "wrong bytes");
    summary.Add("undo of that replace all", ShownS(SpreadOf(undos)), "-", "-", "-", Verdict::Info);
    return summary.Finish();
}
