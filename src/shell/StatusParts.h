#pragma once
#include <QTextCursor>

class TMainWindow;

// Parts 0-2 from the editor's caret or selection: lines and columns are the
// document's own lines, not the wrapped lines on screen.
void UpdatePositionParts(TMainWindow &window);
void UpdatePositionParts(TMainWindow &window, const QTextCursor &cursor);
// Part 5: " Вставка" or " Замена" after OverwriteMode.
void UpdateInsertPart(TMainWindow &window);
// Part 3: the keyboard language; true when it is Russian.
bool UpdateKeyboardPart(TMainWindow &window);
