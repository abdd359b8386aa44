#pragma once
#include "core/Command.h"

class QWidget;
class MainWindow;

// Shows or hides a bar, puts its menu item's check mark to match and lays
// the window out again.
void ShowBar(MainWindow &window, bool visible, Command command, QWidget *bar);
