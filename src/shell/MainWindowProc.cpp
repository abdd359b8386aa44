#include "shell/MainWindowProc.h"
#include "shell/AppState.h"
#include "shell/MainWindow.h"

void MainWindowProc(int command)
{
    TMainWindow *w = AppState.MainWindow;
    if (!w)
        return;
    switch (command) {
    case 30:   // "Выход": close as the user would, asking about the document
        w->close();
        break;
    default:
        break;
    }
}
