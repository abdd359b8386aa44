#include "shell/RecentFileKeys.h"
#include "shell/Accelerators.h"
#include "shell/CommandTable.h"
#include "shell/MainWindow.h"

#include <QKeySequence>
#include <QShortcut>

void AddRecentFileKeys(MainWindow &window)
{
    MainWindow *w = &window;
    for (int k = 0; k < 10; ++k) {
        const Command command = RecentFileCommand(k);
        const CommandInfo *info = FindCommand(command);
        if (!info)
            continue;
        for (QKeyCombination key : info->keys) {
            auto *shortcut = new QShortcut(QKeySequence(key), w);
            shortcut->setContext(Qt::WindowShortcut);
            QObject::connect(shortcut, &QShortcut::activated, w, [w, command] { RunAccelerator(*w, command); });
            // Qt tries a keypad key again as the plain key when nothing takes
            // it; Ctrl with a keypad digit is no recent file, so it is taken here.
            auto *keypad = new QShortcut(QKeySequence(QKeyCombination(key.keyboardModifiers() | Qt::KeypadModifier,
                                                                      key.key())), w);
            keypad->setContext(Qt::WindowShortcut);
        }
    }
}
