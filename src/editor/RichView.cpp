#include "editor/RichView.h"

#include "editor/RichClipboard.h"

#include <QMimeData>
#include <QTextCursor>

RichView::RichView(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
}

QMimeData *RichView::createMimeDataFromSelection() const
{
    QMimeData *mime = QTextEdit::createMimeDataFromSelection();
    AddRichFormats(mime, textCursor());
    return mime;
}

bool RichView::canInsertFromMimeData(const QMimeData *source) const
{
    return HasRichFormats(source) || QTextEdit::canInsertFromMimeData(source);
}

void RichView::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly())
        return;
    QTextCursor cursor = textCursor();
    if (PasteRichFormats(source, cursor)) {
        ensureCursorVisible();
        return;
    }
    QTextEdit::insertFromMimeData(source);
}
