#pragma once
#include "rtf/RtfCell.h"
#include "rtf/RtfCellMerges.h"
#include "rtf/TextStoreRuns.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QString>

#include <vector>

class QTextDocument;
class QTextDocumentPrivate;
class QTextTable;

// Writes paragraphs, runs of formatted text and table cells into a
// QTextDocument in reading order. A paragraph mark opens the next block only
// when more content follows, so the closing \par of a file adds no empty line.
class RtfDocumentBuilder {
public:
    explicit RtfDocumentBuilder(QTextDocument &doc);

    // A character format's number in the document, for appendText.
    int charFormatIndex(const QTextCharFormat &format);
    void appendText(const QString &text, int format);
    void endParagraph(const QTextBlockFormat &block, const QTextCharFormat &mark, bool pageBreakAfter = false);

    // Table content: the caller says for each piece of content whether it
    // belongs to a table; cells and rows open lazily like paragraphs.
    void setInTable(bool inTable);
    bool inTable() const { return table_ != nullptr; }
    void endCell(const QTextBlockFormat &block);
    void endRow(const std::vector<RtfCell> &cells);

    void finish(const QTextBlockFormat &block);

private:
    void openPendingBlock();
    // Puts the paragraph's runs kept so far into the document.
    void flushRuns();
    // Gives the runs put in so far their formats, all at once.
    void cutRuns();
    // Puts the cursor after the text inserted straight into the document.
    QTextCursor &cursor();
    // Moves the cursor elsewhere (another cell, past a table).
    void placeCursor(const QTextCursor &at);
    void setBlockFormat(const QTextBlockFormat &block);
    void beginTable();
    void endTable();
    void applyColumnWidths();

    QTextDocumentPrivate *store_;
    QTextCursor cursor_;
    int ahead_ = 0; // characters inserted after the cursor, which stayed put
    // The runs of text since the last change of structure, not yet in the
    // document: they go in as one insertion, then split by format.
    struct Run {
        int length;
        int format;
    };
    QString runText_;
    std::vector<Run> runs_;
    // Until the first table the runs put in are cut by format all at once at
    // the end; from then on each paragraph's as it goes in.
    bool cutAtEnd_ = true;
    std::vector<TextStoreRun> toCut_;
    QTextCursor editBlock_; // holds the edit block open from start to finish
    QTextTable *table_ = nullptr;
    bool paragraphPending_ = false;
    QTextBlockFormat pendingBlock_;
    QTextCharFormat pendingMark_;
    bool pageBreakNext_ = false;
    bool cellPending_ = false;
    bool rowPending_ = false;
    int row_ = 0;
    int column_ = 0;
    std::vector<int> columnEdges_; // twips, from the widest row
    RtfCellMerges merges_;
};
