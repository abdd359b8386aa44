#include "shell/LayoutWindows.h"
#include "core/AppState.h"
#include "shell/MainWindow.h"
#include "shell/StatusBar.h"

#include <QDockWidget>

void LayoutWindows(MainWindow &window)
{
    // The main window's own layout places the bars and the editor; what is
    // decided here is whether MediaBar has a place at all.
    if (QWidget *host = window.MediaBarHost()) {
        const bool shown = AppState.MediaBarVisible && AppState.SpeechAvailable && window.MediaBarDialog();
        if (host->isVisibleTo(&window) != shown)
            host->setVisible(shown);
    }
    if (StatusBar *bar = window.StatusBarWindow())
        bar->update();
}
