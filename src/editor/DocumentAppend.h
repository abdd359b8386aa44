#pragma once
#include <QStringView>

class QTextDocument;

// Appends text in the editor's form ('\n' between lines) at the end of a
// plain document, in the formats of its end, as one edit. Straight into
// Qt's text storage: what a text cursor adds per line (a format lookup for
// each block, a scan of every character, a cursor to keep up to date) is a
// fifth of a 50 MB open. The document's cursors are not moved: one at its
// end stays before the appended text. With maxBreaks > 0 it stops after
// that many line breaks; returns how much of text went in.
qsizetype AppendEditorLines(QTextDocument &document, QStringView text, qsizetype maxBreaks = -1);
