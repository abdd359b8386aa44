#pragma once
#include "core/Command.h"

#include <QKeyCombination>
#include <QString>
#include <span>
#include <vector>

// Where a command appears: the main menu, the editor's context menu, the tray
// menu, a tool bar button, a compact-panel button.
enum CommandPlace : unsigned {
    InMainMenu = 1,
    InContextMenu = 2,
    InTrayMenu = 4,
    OnToolBar = 8,
    OnPanel = 16,
};

struct CommandInfo {
    Command command;
    QString mainText;      // text in the main menu ("&" mnemonic, "\t" key name)
    QString contextText;   // text in the context menu
    QString trayText;      // text in the tray menu
    unsigned places;
    std::vector<QKeyCombination> keys;   // accelerators, acting in the editor only
    bool speechOnly;                     // does nothing without a speech engine
};

// Every command of the program, in number order.
std::span<const CommandInfo> CommandTable();
const CommandInfo *FindCommand(Command command);

// The main menu's text of a command, empty when it has none.
QString MainMenuText(Command command);
