#include "editor/DocumentCharacters.h"

#include <QTextDocument>
#include <QtGui/private/qtextdocument_p.h>

#include <algorithm>
#include <cstring>

void CopyDocumentCharacters(const QTextDocument &document, int from, int to, QChar *out)
{
    if (to <= from)
        return;
    const QTextDocumentPrivate *d = QTextDocumentPrivate::get(&document);
    const QString text = d->buffer();   // shared, not copied
    const QChar *buffer = text.constData();
    auto it = d->find(from);
    int position = it.position();
    while (from < to && it != d->end()) {
        const QTextFragmentData *fragment = it.value();
        const int size = int(fragment->size_array[0]);
        const int skip = from - position;
        const int take = std::min(size - skip, to - from);
        if (take > 0) {
            std::memcpy(static_cast<void *>(out), buffer + fragment->stringPosition + skip,
                        size_t(take) * sizeof(QChar));
            out += take;
            from += take;
        }
        position += size;
        ++it;
    }
}
