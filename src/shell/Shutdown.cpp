#include "shell/Shutdown.h"
#include "core/MainThread.h"
#include "shell/MainWindow.h"
#include "shell/WindowPlacement.h"

void Shutdown(MainWindow &window)
{
    // Any reading stops, and with it a recording that goes with it.
    Send(Command::StopReading);
    // The recorder, its capture stopped first, and the stopwatch.
    window.ReleaseRecording();
    // An export to MP3 still running ends and leaves no file.
    window.ReleaseMp3Saving();
    // The global hotkeys are given back.
    window.ReleaseHotkeys();
    // The window placement, at every exit.
    SaveWindowPlacement(window);
    // The tray icon goes, whether or not it was shown.
    window.ReleaseTrayIcon();
    // Speech stops and its engine objects go.
    window.ReleaseSpeech();
    // The bars, the menus and the editor.
    window.ReleaseWindows();
}
