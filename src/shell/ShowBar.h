#pragma once

class QWidget;

// Shows or hides a bar, puts its menu item's check mark to match and lays
// the window out again.
void ShowBar(bool visible, int command, QWidget *window);
