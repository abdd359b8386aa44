#include "shell/ShowBar.h"
#include "shell/LayoutWindows.h"
#include "core/AppState.h"
#include "shell/MainWindow.h"
#include "shell/MenuBuilder.h"

#include <QMenuBar>
#include <QWidget>

void ShowBar(bool visible, int command, QWidget *window)
{
    if (AppState.MainWindow)
        CheckCommandItems(AppState.MainWindow->menuBar(), command, visible);
    // MediaBar's column exists only with speech; the layout decides it.
    if (window && window != AppState.MediaBarHost)
        window->setVisible(visible);
    LayoutWindows();
}
