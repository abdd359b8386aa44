#include "shell/ShowBar.h"
#include "shell/LayoutWindows.h"
#include "shell/MainWindow.h"
#include "shell/MenuBuilder.h"

#include <QDockWidget>
#include <QMenuBar>

void ShowBar(MainWindow &window, bool visible, Command command, QWidget *bar)
{
    CheckCommandItems(window.menuBar(), command, visible);
    // MediaBar's column exists only with speech; the layout decides it.
    if (bar && bar != window.MediaBarHost())
        bar->setVisible(visible);
    LayoutWindows(window);
}
