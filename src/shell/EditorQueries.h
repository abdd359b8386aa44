#pragma once
#include <QTextCursor>

class QTextDocument;
class QWidget;

// What the shell asks of the editor: its text widget (the one in use of the
// plain and the rich one), document, caret and state. Null or false while
// there is no editor.
QWidget *EditorTextWidget();
QTextDocument *EditorDocument();
QTextCursor EditorCursor();
bool EditorHasSelection();
bool EditorModified();
// True while the keyboard focus is in the editor.
bool EditorHasFocus();
