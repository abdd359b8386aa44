#include "shell/CommandLineActions.h"
#include "core/MainThread.h"
#include "core/Settings.h"
#include "editor/DocumentFiles.h"
#include "reading/VoiceControls.h"
#include "shell/MainWindow.h"
#include "shell/ShowWindowCommand.h"

void ReceiveFile(MainWindow &window, const QString &path)
{
    Send(Command::StopReading);
    DocumentFiles *files = window.Files();
    if (!files || !files->QuerySaveChanges())
        return;
    files->LoadDocument(path, FormatOfCommandLineFile(path));
}

void PerformCommandLineAction(MainWindow &window, const CommandLineAction &action)
{
    using A = CommandLineAction;
    switch (action.kind) {
    case A::Command:
        Send(CommandOf(action.value));
        break;
    case A::SetSpeed:
        window.SetSpeed(std::uint32_t(action.value));
        break;
    case A::SetVolume:
        window.SetVolume(std::uint32_t(action.value));
        break;
    case A::SetPitch:
        window.SetPitch(std::uint32_t(action.value));
        break;
    case A::OpenFile:
        ReceiveFile(window, action.path);
        ShowWindowCommand(window, int(Get<Setting::ShowWindow>()));
        BringToFront(window);
        break;
    case A::Exit:
        window.Destroy();
        break;
    case A::Activate:
        BringToFront(window);   // a window hidden in the tray stays hidden
        break;
    case A::Help:
    case A::Version:
        break;   // shown by the process that parsed them
    }
}
