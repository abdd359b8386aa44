#include "editor/LargeRichView.h"

#include "editor/RichClipboard.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocumentFragment>

LargeRichView::LargeRichView(QWidget *parent) : QPlainTextEdit(parent) {}

QMimeData *LargeRichView::createMimeDataFromSelection() const
{
    QMimeData *mime = QPlainTextEdit::createMimeDataFromSelection();
    AddRichFormats(mime, textCursor());
    return mime;
}

bool LargeRichView::canInsertFromMimeData(const QMimeData *source) const
{
    return HasRichFormats(source) || QPlainTextEdit::canInsertFromMimeData(source);
}

void LargeRichView::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly())
        return;
    QTextCursor cursor = textCursor();
    if (!PasteRichFormats(source, cursor)) {
        // Qt's own form, which the plain view would take as plain text.
        if (!source->hasFormat(QStringLiteral("application/x-qrichtext")) || !source->hasHtml()) {
            QPlainTextEdit::insertFromMimeData(source);
            return;
        }
        cursor.insertFragment(QTextDocumentFragment::fromHtml(source->html(), document()));
    }
    setTextCursor(cursor);
    ensureCursorVisible();
}
