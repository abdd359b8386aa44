#include "shell/Shutdown.h"
#include "recording/RecordingControl.h"
#include "shell/AppState.h"
#include "shell/MainWindow.h"
#include "shell/WindowPlacement.h"

void Shutdown()
{
    // 1. stop any reading; 3. hotkeys: their owners add the steps here.
    // 2. The recorder, its capture stopped first, and the stopwatch.
    FreeRecordingObjects();
    // 4. the window placement, at every exit.
    if (AppState.MainWindow)
        SaveWindowPlacement(*AppState.MainWindow);
    // 5-11. tray icon, speech, bars, menus and the editor follow as their owners add them.
}
