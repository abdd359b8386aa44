#pragma once
#include "core/Command.h"
#include "shell/MenuLayout.h"

#include <QList>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// Menus built from the layout tables. Every item carries its command number
// and ends in the dispatcher when chosen; no item has a shortcut of its own
// (keys act through the editor only).
void BuildMainMenu(QMenuBar *bar);
QMenu *BuildPopupMenu(const MenuNode &popup, QWidget *parent);

// The items of a command anywhere under a menu bar or menu, sub-menus included.
QList<QAction *> FindCommandActions(const QWidget *root, Command command);
// The main menu's popup at a position (0 "&Файл" … 6 "&?"), or null.
QMenu *MainMenuPopup(const QMenuBar *bar, int position);
// Sets the check mark of every item of a command under root.
void CheckCommandItems(const QWidget *root, Command command, bool checked);
// Removes every item of a command under root.
void DeleteCommandItems(QWidget *root, Command command);
