#include "shell/CommandHints.h"

QString CommandHint(Command command)
{
    // A stray click must not start a recording, so it wants Ctrl held.
    if (command == Command::StartRecording)
        return QStringLiteral("Удерживайте Ctrl, чтобы начать запись");
    return {};
}

QString ToolTipWithHint(const QString &tip, Command command)
{
    const QString hint = CommandHint(command);
    return hint.isEmpty() ? tip : tip + QLatin1Char('\n') + hint;
}
