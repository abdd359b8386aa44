#include "shell/MainWindowProc.h"
#include "recording/RecordingControl.h"
#include "shell/AppState.h"
#include "shell/MainWindow.h"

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
    default:
        break;
    }
}
