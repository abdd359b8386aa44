#include "editor/DocumentAppend.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QtGui/private/qtextdocument_p.h>

qsizetype AppendEditorLines(QTextDocument &document, QStringView text, qsizetype maxBreaks)
{
    QTextDocumentPrivate *d = QTextDocumentPrivate::get(&document);
    QTextCursor end(&document);
    end.movePosition(QTextCursor::End);
    QTextCharFormat charFormat = end.charFormat();
    charFormat.clearProperty(QTextFormat::ObjectIndex);
    const int chars = d->formatCollection()->indexForFormat(charFormat);
    const int block = d->formatCollection()->indexForFormat(end.blockFormat());
    int position = end.position();
    end = QTextCursor();
    d->beginEditBlock();
    // Every insertion would otherwise go through all the document's cursors.
    d->blockCursorAdjustment = true;
    qsizetype from = 0;
    for (;;) {
        const qsizetype brk = text.indexOf(u'\n', from);
        const qsizetype to = brk < 0 ? text.size() : brk;
        if (to > from) {
            // Copied into the document's storage; no string of its own.
            d->insert(position, QString::fromRawData(text.data() + from, to - from), chars);
            position += int(to - from);
        }
        if (brk < 0) {
            from = text.size();
            break;
        }
        d->insertBlock(position, block, chars);
        ++position;
        from = brk + 1;
        if (maxBreaks > 0 && --maxBreaks == 0)
            break;
    }
    d->blockCursorAdjustment = false;
    d->endEditBlock();
    return from;
}
