#include "editor/RichClipboard.h"

#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace {

const QString RtfMime = QStringLiteral("text/rtf");
const QString RtfMimeAlias = QStringLiteral("application/rtf");
const QString QtRichMime = QStringLiteral("application/x-qrichtext");

QByteArray RtfOf(const QMimeData *source)
{
    if (source->hasFormat(RtfMime))
        return source->data(RtfMime);
    if (source->hasFormat(RtfMimeAlias))
        return source->data(RtfMimeAlias);
    return {};
}

} // namespace

void AddRichFormats(QMimeData *data, const QTextCursor &selection)
{
    QTextDocument copied;
    QTextCursor(&copied).insertFragment(selection.selection());
    const QByteArray rtf = WriteRtf(copied);
    data->setData(RtfMime, rtf);
    data->setData(RtfMimeAlias, rtf);
}

bool HasRichFormats(const QMimeData *source)
{
    return source->hasFormat(RtfMime) || source->hasFormat(RtfMimeAlias);
}

bool PasteRichFormats(const QMimeData *source, QTextCursor &cursor)
{
    if (source->hasFormat(QtRichMime))
        return false;
    QTextDocument pasted;
    if (const QByteArray rtf = RtfOf(source); rtf.isEmpty() || !ReadRtf(rtf, pasted))
        return false;
    cursor.insertFragment(QTextDocumentFragment(&pasted));
    return true;
}
