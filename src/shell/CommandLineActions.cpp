#include "shell/CommandLineActions.h"
#include "editor/DocumentFiles.h"
#include "core/AppState.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowProc.h"
#include "core/SettingsStore.h"
#include "shell/ShowWindowCommand.h"
#include "reading/VoiceControls.h"

void ReceiveFile(const QString &path)
{
    MainWindowProc(18);
    if (!QuerySaveChanges())
        return;
    LoadDocument(path, FormatOfCommandLineFile(path));
}

void PerformCommandLineAction(const CommandLineAction &action)
{
    TMainWindow *w = AppState.MainWindow;
    if (!w)
        return;
    using A = CommandLineAction;
    switch (action.kind) {
    case A::Command:
        MainWindowProc(action.value);
        break;
    case A::SetSpeed:
        SetVoiceFromMessage(UM_SET_SPEED, std::uint32_t(action.value));
        break;
    case A::SetVolume:
        SetVoiceFromMessage(UM_SET_VOLUME, std::uint32_t(action.value));
        break;
    case A::SetPitch:
        SetVoiceFromMessage(UM_SET_PITCH, std::uint32_t(action.value));
        break;
    case A::OpenFile:
        ReceiveFile(action.path);
        if (TMainWindow *now = AppState.MainWindow) {
            ShowWindowCommand(*now, int(ReadSettingDword(QStringLiteral("ShowWindow"), 5)));
            BringToFront(*now);
        }
        break;
    case A::Exit:
        w->Destroy();
        break;
    case A::Activate:
        BringToFront(*w);   // a window hidden in the tray stays hidden
        break;
    case A::Help:
    case A::Version:
        break;   // shown by the process that parsed them
    }
}
