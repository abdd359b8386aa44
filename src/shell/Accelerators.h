#pragma once
#include <QKeyCombination>

class QKeyEvent;

// The accelerator table: a key with its modifiers → command, 0 for none.
// Letters match by their key position, so Ctrl+X is also Ctrl+Ч on a Russian
// layout, as the key caps promise.
int AcceleratorCommand(QKeyCombination key);
int AcceleratorCommand(const QKeyEvent &event);

// What the editor does with a translated key: the command is run unless its
// menu item is disabled right now (nothing to cut, nothing to save, …).
void RunAccelerator(int command);
