#include "editor/PlainView.h"
#include "editor/EditorControl.h"

#include <QMimeData>

PlainView::PlainView(EditorControl *editor) : QPlainTextEdit(editor), editor_(editor) {}

QMimeData *PlainView::createMimeDataFromSelection() const
{
    auto *mime = new QMimeData;
    mime->setText(editor_->ClipboardTextOfSelection());
    return mime;
}

bool PlainView::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasText();
}

void PlainView::insertFromMimeData(const QMimeData *source)
{
    if (source->hasText())
        editor_->PasteText(source->text());
}
