#include "shell/CommandHints.h"

QString CommandHint(Command command)
{
    // A stray click must not start a recording, so it wants Ctrl held.
    if (command == Command::StartRecording)
        return QStringLiteral("Удерживайте Ctrl, чтобы начать запись");
    return {};
}
