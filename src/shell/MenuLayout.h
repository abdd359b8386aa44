#pragma once
#include <QString>
#include <vector>

// One entry of a menu: a command (with the text of its menu), a separator, or
// a popup with its own entries.
struct MenuNode {
    enum Kind { Command, Separator, Popup };
    Kind kind = Command;
    int command = 0;
    QString text;   // the item's text, or the popup's title
    std::vector<MenuNode> children;
};

enum class MenuKind { Main, Context, Tray };

// The three menus: the main menu's seven popups in order, the context menu's
// and the tray menu's single popup.
std::vector<MenuNode> MainMenuLayout();
MenuNode ContextMenuLayout();
MenuNode TrayMenuLayout();
