#include "editor/PlaceCaret.h"
#include "editor/EditorControl.h"

#include <QTextCursor>
#include <QTextDocument>

void PlaceCaret(EditorControl &editor, int position)
{
    QTextCursor c(editor.Document());
    c.setPosition(qBound(0, position, editor.Document()->characterCount() - 1));
    editor.SetTextCursor(c);
    editor.EnsureCursorVisible();
}
