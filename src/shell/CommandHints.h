#pragma once
#include "core/Command.h"

#include <QString>

// What the status bar says while the pointer is on a command's menu item or
// button, and what its tool tip adds: how to use a command that does nothing
// on a plain click. Empty for every other command.
QString CommandHint(Command command);
