#include "shell/HotkeyActions.h"
#include "core/AppState.h"
#include "core/MainThread.h"
#include "reading/ReadingAloud.h"
#include "shell/MainWindow.h"

GlobalHotkeys::Values HotkeyCopies()
{
    return {AppState.hotSpeak, AppState.hotStop, AppState.hotSpeakBuf,
            AppState.hotSpeakAlien, AppState.hotHide, AppState.hotShow};
}

void SetHotkeyCopies(const GlobalHotkeys::Values &values)
{
    // A stored hotkey is its low 16 bits.
    AppState.hotSpeak = std::uint16_t(values[0]);
    AppState.hotStop = std::uint16_t(values[1]);
    AppState.hotSpeakBuf = std::uint16_t(values[2]);
    AppState.hotSpeakAlien = std::uint16_t(values[3]);
    AppState.hotHide = std::uint16_t(values[4]);
    AppState.hotShow = std::uint16_t(values[5]);
}

void ActOnHotkey(MainWindow &window, int id)
{
    switch (id) {
    case HotkeySpeak:
        Send(Command::ReadDocument);
        break;
    case HotkeyStop:
        Send(Command::StopReading);
        break;
    case HotkeySpeakBuf:
        Send(Command::ReadClipboard);
        break;
    case HotkeySpeakAlien:
        // Another program's selected text is X's primary selection; it is
        // read like the clipboard.
        if (AppState.SpeechAvailable && !AppState.ReadingClipboard && window.Reading())
            window.Reading()->ReadClipboard(QClipboard::Selection);
        break;
    case HotkeyHide:
        window.MinimizeWindow();
        break;
    case HotkeyShow:
        Send(Command::ShowWindow);
        break;
    default:
        break;
    }
}
