#pragma once
#include <QColor>
#include <QtGlobal>

class DocumentState;
class EditorControl;
class QWidget;

// Creates the editor in parent (the main window becomes its frame), with the
// wrap and overwrite modes of the run, the document's format and code page,
// the stored background colour and the display font.
EditorControl *CreateEditor(QWidget *parent, const DocumentState &document);

// The most bytes a document may have: half the machine's memory, at least
// 1 MB, and no more than the editor's positions can count.
qint64 MachineEditorTextLimit();

// Command 29 once any reading has stopped: word wrap on or off; text,
// selection, modified flag, code page and format stay as they are.
void ToggleWordWrap(EditorControl &editor);

// Command 23 once the colour is chosen: stored and applied.
void SetBackgroundColour(EditorControl &editor, const QColor &colour);
