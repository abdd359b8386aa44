#pragma once
#include <QString>

class QTextDocument;
class TextSearch;

struct ReplaceAllResult {
    int count = 0;   // matches replaced
    int end = -1;    // where the last replacement ends now; -1 without one
};

// Replaces every match of search from position from to the end of the
// document with replacement (document characters) as one undo step. Nothing
// else of the document changes; the views lay the text out once, afterwards.
// When the document would grow past limit characters (0 or less: no limit),
// nothing is replaced, as a paste that does not fit is refused whole.
ReplaceAllResult ReplaceAll(QTextDocument &document, const TextSearch &search, int from,
                            const QString &replacement, qint64 limit = 0);
