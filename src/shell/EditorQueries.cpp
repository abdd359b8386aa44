#include "shell/EditorQueries.h"
#include "editor/EditorControl.h"
#include "core/AppState.h"

#include <QAbstractScrollArea>
#include <QApplication>

QWidget *EditorTextWidget()
{
    return AppState.EditorWindow ? AppState.EditorWindow->View() : nullptr;
}

QTextDocument *EditorDocument()
{
    return AppState.EditorWindow ? AppState.EditorWindow->Document() : nullptr;
}

QTextCursor EditorCursor()
{
    return AppState.EditorWindow ? AppState.EditorWindow->TextCursor() : QTextCursor();
}

bool EditorHasSelection()
{
    return EditorCursor().hasSelection();
}

bool EditorModified()
{
    return AppState.EditorWindow && AppState.EditorWindow->IsModified();
}

bool EditorHasFocus()
{
    QWidget *focus = QApplication::focusWidget();
    QWidget *editor = AppState.EditorWindow;
    return focus && editor && (focus == editor || editor->isAncestorOf(focus));
}
