#pragma once
#include <QTextCursor>

class MainWindow;

// Parts 0-2 from the editor's caret or selection: lines and columns are the
// document's own lines, not the wrapped lines on screen.
void UpdatePositionParts(MainWindow &window);
void UpdatePositionParts(MainWindow &window, const QTextCursor &cursor);
// Part 5: " Вставка" or " Замена" after OverwriteMode.
void UpdateInsertPart(MainWindow &window);
// Part 3: the keyboard language; true when it is Russian.
bool UpdateKeyboardPart(MainWindow &window);
