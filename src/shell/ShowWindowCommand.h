#pragma once

class QWidget;

// Shows a window the way a stored show command asks (the "ShowWindow"
// setting): 0 hides, 1 and 9 restore, 2, 6, 7 and 11 minimize, 3 maximizes,
// anything else shows it in its current state.
void ShowWindowCommand(QWidget &window, int showCmd);

// Raises a visible window above the others and gives it the focus; a hidden
// window stays hidden.
void BringToFront(QWidget &window);
