#pragma once
#include <QtGlobal>

class QWidget;

// Creates the editor in parent (the main window), formats it with the display
// font and the stored colours; AppState.EditorWindow holds it.
bool CreateEditor(QWidget *parent);

// The most bytes a document may have: half the machine's memory, at least
// 1 MB, and no more than the editor's positions can count.
qint64 MachineEditorTextLimit();

// Command 29: word wrap on or off; text, selection, modified flag, code page
// and format stay as they are.
void ToggleWordWrap();

// Command 23: the background colour chooser; the choice is stored and applied.
void ChooseBackgroundColor();
