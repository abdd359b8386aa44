#include "editor/RichView.h"

#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace {

const QString RtfMime = QStringLiteral("text/rtf");
const QString RtfMimeAlias = QStringLiteral("application/rtf");
// Present when the data came from a Qt text view, whose own form is exact.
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

RichView::RichView(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
}

QMimeData *RichView::createMimeDataFromSelection() const
{
    QMimeData *mime = QTextEdit::createMimeDataFromSelection();
    QTextDocument selection;
    QTextCursor(&selection).insertFragment(textCursor().selection());
    const QByteArray rtf = WriteRtf(selection);
    mime->setData(RtfMime, rtf);
    mime->setData(RtfMimeAlias, rtf);
    return mime;
}

bool RichView::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasFormat(RtfMime) || source->hasFormat(RtfMimeAlias) || QTextEdit::canInsertFromMimeData(source);
}

void RichView::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly())
        return;
    if (!source->hasFormat(QtRichMime)) {
        QTextDocument pasted;
        if (const QByteArray rtf = RtfOf(source); !rtf.isEmpty() && ReadRtf(rtf, pasted)) {
            textCursor().insertFragment(QTextDocumentFragment(&pasted));
            ensureCursorVisible();
            return;
        }
    }
    QTextEdit::insertFromMimeData(source);
}
