#pragma once

class QPlainTextEdit;
class QTextEdit;

// Scrolls the view so that the caret's screen line becomes the line-th visible
// line, counted from 1 at the top, as far as the scroll range allows; a line
// below the view's last whole line counts as that line. Lines are
// screen lines: with word wrap a long paragraph counts as the lines it shows.
void HoldCaretOnLine(QPlainTextEdit *view, int line);
void HoldCaretOnLine(QTextEdit *view, int line);
