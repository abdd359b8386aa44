#include "shell/InstanceMessages.h"
#include "shell/CommandLineActions.h"
#include "shell/CommandLineMessage.h"

QByteArray HandleInstanceMessage(MainWindow &window, const QByteArray &message)
{
    const auto action = DecodeCommandLineMessage(message);
    if (!action)
        return "error";
    PerformCommandLineAction(window, *action);
    return "ok";
}
