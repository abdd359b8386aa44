#include "shell/InstanceMessages.h"
#include "shell/CommandLineMessage.h"
#include "shell/ProcessCommandLine.h"

QByteArray HandleInstanceMessage(MainWindow &window, const QByteArray &message)
{
    const auto action = DecodeCommandLineMessage(message);
    if (!action)
        return "error";
    ProcessHandedOverAction(*action, window);
    return "ok";
}
