#pragma once

class EditorControl;

// Puts the caret at the start of line (1 for the first; a line past the end is
// the last one), nothing selected, and scrolls so that the line is the top
// one of the view as far as the view can scroll. Lines are the document's
// lines, as the status bar counts them, also with word wrap on.
void MoveToLine(EditorControl &editor, int line);
