#include "editor/RichView.h"

#include "editor/RichClipboard.h"

#include <QMimeData>
#include <QTextCursor>

TRichView::TRichView(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
}

QMimeData *TRichView::createMimeDataFromSelection() const
{
    QMimeData *data = QTextEdit::createMimeDataFromSelection();
    AddRichFormats(data, textCursor());
    return data;
}

bool TRichView::canInsertFromMimeData(const QMimeData *source) const
{
    return HasRichFormats(source) || QTextEdit::canInsertFromMimeData(source);
}

void TRichView::insertFromMimeData(const QMimeData *source)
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
