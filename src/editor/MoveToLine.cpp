#include "editor/MoveToLine.h"
#include "editor/EditorControl.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

void MoveToLine(EditorControl &editor, int line)
{
    QTextDocument *document = editor.Document();
    if (line < 1)
        return;
    QTextBlock block = document->findBlockByNumber(line - 1);
    if (!block.isValid())
        block = document->lastBlock();
    QTextCursor cursor(document);
    cursor.setPosition(block.position());
    editor.SetTextCursor(cursor);
    QScrollBar *bar = editor.View()->verticalScrollBar();
    if (qobject_cast<QPlainTextEdit *>(editor.View()))
        bar->setValue(block.firstLineNumber());   // the plain view scrolls by lines
    else
        bar->setValue(int(document->documentLayout()->blockBoundingRect(block).top()));
    editor.PostUpdatePosition();
}
