#include "reading/HoldOnLine.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

namespace {

// The caret's block and the index of its line inside that block's layout.
struct CaretLine {
    QTextBlock block;
    int line = 0;
};

CaretLine LocateCaret(const QTextCursor &cursor, QAbstractTextDocumentLayout *layout)
{
    CaretLine at{cursor.block(), 0};
    if (!at.block.isValid())
        return at;
    layout->blockBoundingRect(at.block); // lays the block out when it is not yet
    const QTextLayout *tl = at.block.layout();
    if (tl && tl->lineCount() > 0) {
        const QTextLine l = tl->lineForTextPosition(cursor.positionInBlock());
        at.line = l.isValid() ? l.lineNumber() : tl->lineCount() - 1;
    }
    return at;
}

int LinesOf(const QTextBlock &block, QAbstractTextDocumentLayout *layout)
{
    if (!block.isVisible())
        return 0;
    layout->blockBoundingRect(block);
    const QTextLayout *tl = block.layout();
    return tl && tl->lineCount() > 0 ? tl->lineCount() : 1;
}

// Goes `count` screen lines up from `at`, laying out the blocks passed, and
// returns the line reached (the first line of the text at the most).
CaretLine LinesAbove(CaretLine at, int count, QAbstractTextDocumentLayout *layout)
{
    while (count > 0) {
        if (at.line >= count) {
            at.line -= count;
            return at;
        }
        count -= at.line;
        QTextBlock prev = at.block.previous();
        while (prev.isValid() && !prev.isVisible())
            prev = prev.previous();
        if (!prev.isValid()) {
            at.line = 0;
            return at;
        }
        at.block = prev;
        at.line = LinesOf(prev, layout) - 1;
        --count;
    }
    return at;
}

// A line below the bottom of the view would hide the caret: the lowest
// wholly visible line is as far down as it goes.
template <typename View> int VisibleLine(View *view, int line)
{
    // A hidden view (the program in the tray) has no height to go by yet.
    if (!view->viewport()->isVisible())
        return qMax(1, line);
    const int height = view->cursorRect().height();
    const int rows = height > 0 ? view->viewport()->height() / height : line;
    return qBound(1, line, qMax(1, rows));
}

} // namespace

void HoldCaretOnLine(QPlainTextEdit *view, int line)
{
    QTextDocument *doc = view->document();
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    const CaretLine top =
        LinesAbove(LocateCaret(view->textCursor(), layout), VisibleLine(view, line) - 1, layout);
    // The vertical scroll bar of a plain text view counts screen lines, with the
    // line counts of the blocks just laid out.
    view->verticalScrollBar()->setValue(top.block.firstLineNumber() + top.line);
}

void HoldCaretOnLine(QTextEdit *view, int line)
{
    QTextDocument *doc = view->document();
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    const CaretLine top =
        LinesAbove(LocateCaret(view->textCursor(), layout), VisibleLine(view, line) - 1, layout);
    // A rich text view scrolls by pixels: put the top of that line at the top.
    // The first line keeps the document's margin above it.
    qreal y = 0;
    if (top.block != doc->firstBlock() || top.line > 0) {
        y = layout->blockBoundingRect(top.block).top();
        if (const QTextLayout *tl = top.block.layout(); tl && top.line < tl->lineCount())
            y += tl->lineAt(top.line).y();
    }
    view->verticalScrollBar()->setValue(qRound(y));
}
