#pragma once
#include "core/Command.h"

class QMenu;
class MainWindow;

// Whether a command's menu item is enabled now: paste with text on the
// clipboard, save with the document modified, cut/copy/delete with a
// selection; every other command always.
bool CommandEnabled(MainWindow &window, Command command);

// Brings the items of an opening popup up to date, and the code-page and
// word-wrap check marks of the main and the context menu.
void UpdateMenuStates(MainWindow &window, QMenu *popup);

// Hooks the update to the popups that carry it: "&Файл", "&Правка", the
// context menu and the tray menu (each the first or second of its menu).
void ConnectMenuStates(MainWindow &window);
