#include "shell/ShowWindowCommand.h"

#include <QWidget>

void ShowWindowCommand(QWidget &window, int showCmd)
{
    switch (showCmd) {
    case 0:
        window.hide();
        break;
    case 1:
    case 9:
        window.showNormal();
        break;
    case 2:
    case 6:
    case 7:
    case 11:
        window.showMinimized();
        break;
    case 3:
        window.showMaximized();
        break;
    default:
        window.show();
        break;
    }
}

void BringToFront(QWidget &window)
{
    if (!window.isVisible())
        return;
    window.raise();
    window.activateWindow();
}
