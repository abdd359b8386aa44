#pragma once
#include "core/Command.h"

#include <QKeyCombination>

class QKeyEvent;
class MainWindow;

// The accelerator table: a key with its modifiers → command, None for none.
// Letters match by their key position, so Ctrl+X is also Ctrl+Ч on a Russian
// layout, as the key caps promise.
Command AcceleratorCommand(QKeyCombination key);
Command AcceleratorCommand(const QKeyEvent &event);

// What the editor does with a translated key: the command is run unless its
// menu item is disabled right now (nothing to cut, nothing to save, …).
void RunAccelerator(MainWindow &window, Command command);
