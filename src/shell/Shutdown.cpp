#include "shell/Shutdown.h"
#include "editor/EditorControl.h"
#include "reading/RecordingControl.h"
#include "core/AppState.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowProc.h"
#include "shell/WindowPlacement.h"

#include <QComboBox>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include "reading/EngineSelection.h"

void Shutdown()
{
    // 1. Any reading stops, and with it a recording that goes with it.
    MainWindowProc(18);
    // 2. The recorder, its capture stopped first, and the stopwatch.
    FreeRecordingObjects();
    // 3. hotkeys: their owner adds the step here.
    // 4. the window placement, at every exit.
    if (AppState.MainWindow)
        SaveWindowPlacement(*AppState.MainWindow);
    // 5-6. tray icon and icons follow as their owners add them.
    // 7. speech: stops speaking and releases the engine objects.
    if (AppState.SpeechAvailable)
        ReleaseSpeech();
    // 8. The bars and their children, in a fixed order; 9. their images go
    // with them; 10. the context and the tray menu.
    auto release = [](auto *&widget) {
        delete widget;
        widget = nullptr;
    };
    release(AppState.EngineListWindow);
    release(AppState.MediaBarDialog);
    release(AppState.StatusBarWindow);
    release(AppState.ToolBarWindow);
    release(AppState.MediaBarHost);
    release(AppState.ContextMenu);
    release(AppState.TrayMenu);
    // 11. the editor.
    if (AppState.EditorWindow) {
        delete AppState.EditorWindow;
        AppState.EditorWindow = nullptr;
    }
}
