#pragma once
#include "rtf/RtfCell.h"

#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <cstdint>
#include <vector>

// One call the reader makes on the document builder.
struct RtfBuildStep {
    // Format: the character format numbered `format` from here on is the
    // batch's formats[offset].
    enum Kind : std::uint8_t { Format, Text, Paragraph, InTable, Cell, Row, Finish };
    Kind kind = Text;
    bool flag = false;    // Paragraph: a page break after it; InTable: in a table
    int format = 0;       // Text: its character format; Paragraph: the mark's
    // Text: where its characters are in the batch's; Paragraph, Cell,
    // Finish: its block format's place in the batch's; Row: its cells'.
    qsizetype offset = 0;
    qsizetype length = 0; // Text
};

// Steps in the order made, the characters of their text, and the character
// formats their Format steps bring in.
struct RtfBuildBatch {
    qsizetype readTo = 0; // how far into its data the reader was when it handed the batch over
    QString text;
    std::vector<RtfBuildStep> steps;
    std::vector<QTextCharFormat> formats;
    std::vector<QTextBlockFormat> blocks;
    std::vector<std::vector<RtfCell>> rows;

    // Empty again, with the room it had.
    void clear()
    {
        readTo = 0;
        text.resize(0);
        steps.clear();
        formats.clear();
        blocks.clear();
        rows.clear();
    }
};
