#pragma once
#include "core/Command.h"

#include <QString>

// What the status bar says while the pointer is on a command's menu item or
// button, and what its tool tip adds: how to use a command that does nothing
// on a plain click. Empty for every other command.
QString CommandHint(Command command);

// A button's tool tip: its text, and the hint below it when there is one.
QString ToolTipWithHint(const QString &tip, Command command);
