#include "shell/SpeechControls.h"
#include "shell/MainWindow.h"
#include "shell/MenuBuilder.h"
#include "shell/ToolBar.h"

#include <QMenu>
#include <QMenuBar>

void RemoveSpeechControls(MainWindow &window)
{
    if (ToolBar *bar = window.ToolBarWindow()) {
        bar->HideEngineList();
        for (Command command : {Command::ReadDocument, Command::ReadClipboard, Command::StopReading,
                                Command::StartRecording})
            bar->HideButton(command);
    }
    if (QMenu *speech = MainMenuPopup(window.menuBar(), 4); speech && speech->title() == QStringLiteral("&Синтезатор"))
        delete speech;
    DeleteCommandItems(window.menuBar(), Command::ToggleMediaBar);
    for (Command command : {Command::ReadDocument, Command::ReadClipboard, Command::StopReading,
                            Command::ContextMenuBlank})
        DeleteCommandItems(window.ContextMenu(), command);
}
