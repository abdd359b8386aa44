#include "shell/MainWindowProc.h"
#include "editor/ToolBar.h"
#include "shell/AppState.h"
#include "shell/MainWindow.h"
#include "shell/SettingsStore.h"
#include "shell/ShowBar.h"
#include "speech/EngineList.h"
#include "speech/VoiceControls.h"

#include <QStatusBar>
#include <QToolBar>

namespace {

void ToggleBar(bool &visible, int command, QWidget *window, const char *setting)
{
    visible = !visible;
    ShowBar(visible, command, window);
    WriteSettingDword(QLatin1String(setting), visible ? 1 : 0);
}

} // namespace

void MainWindowProc(int command)
{
    TMainWindow *w = AppState.MainWindow;
    if (!w)
        return;
    switch (command) {
    case 24:   // "&Справка": the tool bar's customise dialog
        if (auto *bar = qobject_cast<TToolBar *>(AppState.ToolBarWindow))
            bar->Customize();
        break;
    case 30:   // "Выход": close as the user would, asking about the document
        w->close();
        break;
    case 59:
        ToggleBar(AppState.ToolBarVisible, 59, AppState.ToolBarWindow, "ToolBar");
        break;
    case 60:
        ToggleBar(AppState.MediaBarVisible, 60, AppState.MediaBarHost, "MediaBar");
        break;
    case 61:
        ToggleBar(AppState.StatusBarVisible, 61, AppState.StatusBarWindow, "StatusBar");
        break;
    case 98:   // Esc
        if (AppState.EscapeExit)
            w->close();
        break;
    case 99:   // F4
        if (w->isMaximized()) {
            w->showNormal();
            WriteSettingDword(QStringLiteral("ShowWindow"), 9);
        } else {
            w->showMaximized();
            WriteSettingDword(QStringLiteral("ShowWindow"), 3);
        }
        break;
    case 100: case 101: case 102: case 103: case 104: case 105:   // voice slider steps
        StepVoiceSlider(command);
        break;
    case 106:   // Ctrl+Down: the engine list, opened
        OpenEngineList();
        break;
    default:   // commands without an action
        break;
    }
}
