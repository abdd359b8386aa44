#include "shell/LayoutWindows.h"
#include "core/AppState.h"
#include "shell/MainWindow.h"

#include <QStatusBar>
#include <QWidget>

void LayoutWindows()
{
    if (!AppState.MainWindow)
        return;
    // The main window's own layout places the bars and the editor; what is
    // decided here is whether MediaBar has a place at all.
    if (QWidget *host = AppState.MediaBarHost) {
        const bool shown = AppState.MediaBarVisible && AppState.SpeechAvailable && AppState.MediaBarDialog;
        if (host->isVisibleTo(AppState.MainWindow) != shown)
            host->setVisible(shown);
    }
    if (AppState.StatusBarWindow)
        AppState.StatusBarWindow->update();
}
