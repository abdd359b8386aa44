#include "shell/Accelerators.h"
#include "core/MainThread.h"
#include "shell/CommandTable.h"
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

// Letters of the standard Russian layout → the Latin letter on the same key.
Qt::Key LatinKeyOf(int key)
{
    static const char16_t cyrillic[] = u"ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮЁ";
    static const char latin[] = "QWERTYUIOP[]ASDFGHJKL;'ZXCVBNM,.`";
    for (int i = 0; cyrillic[i]; ++i)
        if (key == cyrillic[i])
            return Qt::Key(latin[i]);
    return Qt::Key(key);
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
