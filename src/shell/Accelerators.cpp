#include "shell/Accelerators.h"
#include "core/MainThread.h"
#include "shell/CommandTable.h"
#include "shell/KeyPosition.h"
#include "shell/MenuStates.h"

#include <QHash>
#include <QKeyEvent>

namespace {

using Table = QHash<int, int>;   // key combination → command

const Table &Keys()
{
    static const Table t = [] {
        Table k;
        for (const CommandInfo &c : CommandTable())
            for (QKeyCombination key : c.keys)
                k.insert(key.toCombined(), CommandNumber(c.command));
        return k;
    }();
    return t;
}

} // namespace

Command AcceleratorCommand(QKeyCombination key)
{
    return CommandOf(Keys().value(key.toCombined(), 0));
}

Command AcceleratorCommand(const QKeyEvent &event)
{
    Qt::KeyboardModifiers mods = event.modifiers()
                                 & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    int key = event.key();
    // Keypad digits are not the digit keys of Ctrl+0 … Ctrl+9.
    if ((event.modifiers() & Qt::KeypadModifier) && key >= Qt::Key_0 && key <= Qt::Key_9)
        return Command::None;
    if (key >= 0x400 && key <= 0x4FF)
        key = LatinKeyOf(key);
    return AcceleratorCommand(QKeyCombination(mods, Qt::Key(key)));
}

void RunAccelerator(MainWindow &window, Command command)
{
    if (command != Command::None && CommandEnabled(window, command))
        Send(command);
}
