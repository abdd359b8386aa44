#include "editor/TextReplace.h"
#include "editor/TextSearch.h"

#include <QTextCursor>
#include <QTextDocument>

ReplaceAllResult ReplaceAll(QTextDocument &document, const TextSearch &search, int from,
                            const QString &replacement)
{
    const std::vector<int> matches = search.FindAll(document, from, document.characterCount() - 1);
    ReplaceAllResult result;
    if (matches.empty())
        return result;
    const int m = search.Length();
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
