#include "shell/InstanceMessages.h"
#include "shell/AppState.h"
#include "shell/MainWindow.h"

QByteArray HandleInstanceMessage(const QByteArray &message)
{
    if (message == "activate") {
        if (AppState.MainWindow)
            AppState.MainWindow->Activate();
        return "ok";
    }
    return "error";
}
