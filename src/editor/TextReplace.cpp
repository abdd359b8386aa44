#include "editor/TextReplace.h"
#include "editor/TextSearch.h"

#include <QTextCursor>
#include <QTextDocument>

ReplaceAllResult ReplaceAll(QTextDocument &document, const TextSearch &search, int from,
                            const QString &replacement, qint64 limit)
{
    const int length = document.characterCount() - 1;
    const std::vector<int> matches = search.FindAll(document, from, length);
    ReplaceAllResult result;
    if (matches.empty())
        return result;
    const int m = search.Length();
    const qint64 after = length + qint64(matches.size()) * (replacement.size() - m);
    if (limit > 0 && after > limit)
        return result;
    // From the last match back, so that the positions found stay true.
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        cursor.setPosition(*it);
        cursor.setPosition(*it + m, QTextCursor::KeepAnchor);
        cursor.insertText(replacement);
    }
    cursor.endEditBlock();
    result.count = int(matches.size());
    result.end = matches.back() + (result.count - 1) * (int(replacement.size()) - m) + int(replacement.size());
    return result;
}
