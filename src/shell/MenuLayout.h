#pragma once
#include "core/Command.h"

#include <QString>
#include <vector>

// One entry of a menu: a command (with the text of its menu), a separator, or
// a popup with its own entries.
struct MenuNode {
    enum Kind { Command, Separator, Popup };
    Kind kind = Command;
    ::Command command = ::Command::None;
    QString text;   // the item's text, or the popup's title
    std::vector<MenuNode> children;
};

enum class MenuKind { Main, Context, Tray };

// The three menus: the main menu's seven popups in order, the context menu's
// and the tray menu's single popup.
std::vector<MenuNode> MainMenuLayout();
MenuNode ContextMenuLayout();
MenuNode TrayMenuLayout();
