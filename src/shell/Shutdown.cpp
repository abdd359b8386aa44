#include "shell/Shutdown.h"
#include "editor/EditorControl.h"
#include "recording/RecordingControl.h"
#include "shell/AppState.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowProc.h"
#include "shell/WindowPlacement.h"
#include "speech/EngineSelection.h"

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
    // 8-10. bars and menus follow as their owners add them.
    // 11. the editor.
    if (AppState.EditorWindow) {
        delete AppState.EditorWindow;
        AppState.EditorWindow = nullptr;
    }
}
