#pragma once
#include <QString>

class QTextDocument;

// The word the find dialog starts with: from position on to where the next
// word starts, and back from there to the start of the word before, at most
// limit characters, the spaces after the word included. A word is a run of
// letters and digits or a run of other visible characters; it ends with its
// line. Document characters; empty before the first word of a line.
QString WordAtCaret(const QTextDocument &document, int position, int limit = 64);
