#include "editor/PlainView.h"
#include "editor/EditorControl.h"

#include <QMimeData>
#include <QResizeEvent>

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

void PlainView::resizeEvent(QResizeEvent *event)
{
    // Unwrapped lines do not depend on the width, yet a new width makes the
    // view lay out every line of the document again, and keep a layout for
    // each: seconds and hundreds of megabytes for a large file.
    if (lineWrapMode() == NoWrap && event->oldSize().width() != event->size().width()) {
        QResizeEvent sameWidth(event->size(), QSize(event->size().width(), event->oldSize().height()));
        QPlainTextEdit::resizeEvent(&sameWidth);
        return;
    }
    QPlainTextEdit::resizeEvent(event);
}
