#include "rtf/RtfDocumentBuilder.h"

#include <QTextDocument>
#include <QTextTable>
#include <QtGui/private/qtextdocument_p.h>

namespace {

constexpr int kMaxColumns = 64;

// Characters a text cursor turns into paragraph or frame boundaries.
bool HasBreaks(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == QChar::ParagraphSeparator || u == QTextBeginningOfFrame ||
            u == QTextEndOfFrame)
            return true;
    }
    return false;
}

} // namespace

RtfDocumentBuilder::RtfDocumentBuilder(QTextDocument &doc)
    : store_(QTextDocumentPrivate::get(&doc)), cursor_(&doc), editBlock_(&doc)
{
    cursor_.movePosition(QTextCursor::End);
    // One edit block for the whole read: inside it the cursor skips laying
    // out its line after every insertion, which would make a long paragraph
    // of many runs cost quadratic time.
    editBlock_.beginEditBlock();
}

QTextCursor &RtfDocumentBuilder::cursor()
{
    flushRuns();
    if (ahead_) {
        cursor_.setPosition(cursor_.position() + ahead_);
        ahead_ = 0;
    }
    return cursor_;
}

void RtfDocumentBuilder::placeCursor(const QTextCursor &at)
{
    Q_ASSERT(runs_.empty());
    cursor_ = at;
    ahead_ = 0;
}

int RtfDocumentBuilder::charFormatIndex(const QTextCharFormat &format)
{
    return store_->formatCollection()->indexForFormat(format);
}

void RtfDocumentBuilder::openPendingBlock()
{
    if (paragraphPending_ || cellPending_ || rowPending_)
        flushRuns();
    if (table_ && rowPending_) {
        rowPending_ = false;
        cellPending_ = false;
        // Rows are added in batches: every change of the grid makes the table
        // rebuild its cell index, which row by row costs quadratic time. The
        // batch stays small because removing the rows left over is slow too.
        if (row_ + 1 >= table_->rows())
            table_->appendRows(qBound(1, table_->rows(), 2048));
        ++row_;
        column_ = 0;
        placeCursor(table_->cellAt(row_, 0).firstCursorPosition());
    }
    if (table_ && cellPending_) {
        cellPending_ = false;
        if (column_ + 1 < kMaxColumns) {
            ++column_;
            if (column_ >= table_->columns())
                table_->appendColumns(1);
            placeCursor(table_->cellAt(row_, column_).firstCursorPosition());
        } else {
            // Cells beyond the widest table word processors make share the last column.
            cursor().insertBlock();
        }
    }
    if (paragraphPending_) {
        paragraphPending_ = false;
        QTextBlockFormat next = pendingBlock_;
        next.setPageBreakPolicy(pageBreakNext_ ? QTextFormat::PageBreak_AlwaysBefore : QTextFormat::PageBreak_Auto);
        pageBreakNext_ = false;
        cursor().insertBlock(next, pendingMark_);
    }
}

void RtfDocumentBuilder::appendText(const QString &text, int format)
{
    if (text.isEmpty())
        return;
    openPendingBlock();
    if (HasBreaks(text)) {
        cursor().insertText(text, store_->formatCollection()->charFormat(format));
        return;
    }
    if (!runs_.empty() && runs_.back().format == format)
        runs_.back().length += static_cast<int>(text.size());
    else
        runs_.push_back({static_cast<int>(text.size()), format});
    runText_ += text;
}

void RtfDocumentBuilder::flushRuns()
{
    if (runs_.empty())
        return;
    // Straight into Qt's text store, all of the runs at once: a cursor, or
    // the store's own insertion, would look the format up, read its block,
    // and walk the store's tree several times for each run.
    const int position = cursor_.position() + ahead_;
    const int start = static_cast<int>(store_->buffer().size()); // where the store keeps these characters
    store_->blockCursorAdjustment = true;
    store_->insert(position, runText_, runs_.front().format);
    store_->blockCursorAdjustment = false;
    if (runs_.size() > 1 && cutAtEnd_) {
        int offset = 0;
        for (const Run &run : runs_) {
            toCut_.push_back({start + offset, run.length, run.format});
            offset += run.length;
        }
    } else if (runs_.size() > 1) {
        // The store made one piece of them, perhaps joined to the piece
        // before; it is cut back to the first run and the others follow.
        QTextDocumentPrivate::FragmentMap &pieces = store_->fragmentMap();
        const uint first = pieces.findNode(position);
        int at = position + runs_.front().length;
        pieces.setSize(first, at - static_cast<int>(pieces.position(first)));
        int offset = runs_.front().length;
        for (auto run = runs_.begin() + 1; run != runs_.end(); ++run) {
            const uint piece = pieces.insert_single(at, run->length);
            QTextFragmentData *data = pieces.fragment(piece);
            data->stringPosition = start + offset;
            data->format = run->format;
            at += run->length;
            offset += run->length;
        }
    }
    ahead_ += static_cast<int>(runText_.size());
    runText_.resize(0);
    runs_.clear();
}

void RtfDocumentBuilder::cutRuns()
{
    CutTextStore(*store_, toCut_);
    toCut_ = {};
}

void RtfDocumentBuilder::setBlockFormat(const QTextBlockFormat &block)
{
    QTextBlockFormat b = block;
    const QTextBlockFormat current = cursor().blockFormat();
    if (current.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    if (b != current)
        cursor().setBlockFormat(b);
}

void RtfDocumentBuilder::endParagraph(const QTextBlockFormat &block, const QTextCharFormat &mark, bool pageBreakAfter)
{
    openPendingBlock();
    setBlockFormat(block);
    paragraphPending_ = true;
    pendingBlock_ = block;
    pendingMark_ = mark;
    pageBreakNext_ = pageBreakAfter;
}

void RtfDocumentBuilder::setInTable(bool inTable)
{
    flushRuns();
    if (inTable && !table_)
        beginTable();
    else if (!inTable && table_)
        endTable();
}

void RtfDocumentBuilder::beginTable()
{
    // The table frame itself separates it from the paragraph before, so a
    // pending paragraph mark opens no block of its own.
    paragraphPending_ = false;
    // A table knows its cells by the store's pieces: they must not be built anew after it.
    cutRuns();
    cutAtEnd_ = false;
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setCellPadding(2);
    format.setCellSpacing(0);
    table_ = cursor().insertTable(1, 1, format);
    placeCursor(table_->cellAt(0, 0).firstCursorPosition());
    row_ = 0;
    column_ = 0;
    cellPending_ = false;
    rowPending_ = false;
    columnEdges_.clear();
    merges_.clear();
}

void RtfDocumentBuilder::endCell(const QTextBlockFormat &block)
{
    if (!table_)
        return;
    openPendingBlock();
    setBlockFormat(block);
    cellPending_ = true;
}

void RtfDocumentBuilder::endRow(const std::vector<RtfCell> &cells)
{
    if (!table_)
        return;
    flushRuns();
    paragraphPending_ = false;
    cellPending_ = false;
    rowPending_ = true;
    if (cells.size() > columnEdges_.size()) {
        columnEdges_.clear();
        for (const RtfCell &c : cells)
            columnEdges_.push_back(c.right);
    }
    merges_.addRow(row_, cells);
}

void RtfDocumentBuilder::applyColumnWidths()
{
    const int columns = table_->columns();
    if (columnEdges_.empty() || static_cast<int>(columnEdges_.size()) < columns)
        return;
    QList<QTextLength> widths;
    int left = 0;
    for (int c = 0; c < columns; ++c) {
        const int right = columnEdges_[c];
        const int twips = right > left ? right - left : 0;
        left = qMax(left, right);
        if (twips <= 0)
            return; // edges out of order: let the layout decide
        widths.append(QTextLength(QTextLength::FixedLength, twips / 15.0));
    }
    QTextTableFormat format = table_->format();
    format.setColumnWidthConstraints(widths);
    table_->setFormat(format);
}

void RtfDocumentBuilder::endTable()
{
    const int unused = table_->rows() - (row_ + 1);
    if (unused > 0)
        table_->removeRows(row_ + 1, unused);
    merges_.apply(*table_, kMaxColumns, columnEdges_);
    applyColumnWidths();
    placeCursor(table_->lastCursorPosition());
    cursor().movePosition(QTextCursor::NextBlock);
    table_ = nullptr;
    paragraphPending_ = false;
    cellPending_ = false;
    rowPending_ = false;
}

void RtfDocumentBuilder::finish(const QTextBlockFormat &block)
{
    flushRuns();
    if (!paragraphPending_ && !cellPending_ && !rowPending_)
        setBlockFormat(block);
    if (table_)
        endTable();
    cutRuns();
    editBlock_.endEditBlock();
}
