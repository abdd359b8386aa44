#pragma once
#include <QByteArrayView>
#include <cstdint>

// The control words the reader acts on. Every other word is ignored.
enum class RtfWord : std::uint8_t {
    Unknown,
    // document and code pages
    Ansi, Mac, Pc, Pca, AnsiCpg, Deff, Cpg, Uc, U, Upr, Ud,
    // destinations
    FontTable, ColorTable, SkipDestination, Field, FieldResult,
    // font and colour table entries
    FontCharset, Red, Green, Blue,
    // special characters and breaks
    Par, Line, Tab, Page, Sect, EmDash, EnDash, LQuote, RQuote, LDblQuote, RDblQuote,
    Bullet, EmSpace, EnSpace, QmSpace, Zwj, Zwnj, Zwbo, LtrMark, RtlMark,
    // character formatting
    Plain, Bold, Italic, Underline, UnderlineNone, Strike, FontSize, Font, ColorFore,
    ColorBack, Super, Sub, NoSuperSub, Up, Down, Hidden,
    // paragraph formatting
    Pard, AlignLeft, AlignCenter, AlignRight, AlignJustify, LeftIndent, RightIndent,
    FirstIndent, SpaceBefore, SpaceAfter,
    // tables
    InTable, Itap, RowDefaults, CellX, CellMergedLeft, CellMergedUp, Cell, Row, NestCell, NestRow,
};

RtfWord LookupRtfWord(QByteArrayView word);
