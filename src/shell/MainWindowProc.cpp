#include "shell/MainWindowProc.h"
#include "recording/RecordingControl.h"
#include "shell/AppState.h"
#include "shell/MainWindow.h"
#include "speech/EngineList.h"
#include "speech/VoiceControls.h"

#include <QGuiApplication>

void MainWindowProc(int command)
{
    TMainWindow *w = AppState.MainWindow;
    if (!w)
        return;
    switch (command) {
    case 30:   // "Выход": close as the user would, asking about the document
        w->close();
        break;
    case 35:   // "Начать запись": only while Ctrl is held, and only with speech
        if (AppState.SpeechAvailable
            && (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier))
            StartRecording();
        break;
    case 100: case 101: case 102: case 103: case 104: case 105:   // voice slider steps
        StepVoiceSlider(command);
        break;
    case 106:   // Ctrl+Down: the engine list, opened
        OpenEngineList();
        break;
    default:
        break;
    }
}
