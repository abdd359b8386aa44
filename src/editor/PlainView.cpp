#include "editor/PlainView.h"
#include "editor/EditorControl.h"

#include <QMimeData>

TPlainView::TPlainView(EditorControl *editor) : QPlainTextEdit(editor), editor_(editor) {}

QMimeData *TPlainView::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    data->setText(editor_->ClipboardTextOfSelection());
    return data;
}

bool TPlainView::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasText();
}

void TPlainView::insertFromMimeData(const QMimeData *source)
{
    if (source->hasText())
        editor_->PasteText(source->text());
}
