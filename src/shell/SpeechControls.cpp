#include "shell/SpeechControls.h"
#include "shell/ToolBar.h"
#include "core/AppState.h"
#include "shell/MainWindow.h"
#include "shell/MenuBuilder.h"

#include <QComboBox>
#include <QMenu>
#include <QMenuBar>

void RemoveSpeechControls()
{
    if (auto *bar = qobject_cast<TToolBar *>(AppState.ToolBarWindow)) {
        bar->HideEngineList();
        for (int command : {16, 17, 18, 35})
            bar->HideButton(command);
    }
    if (QMenu *speech = MainMenuPopup(4); speech && speech->title() == QStringLiteral("&Синтезатор"))
        delete speech;
    if (AppState.MainWindow)
        DeleteCommandItems(AppState.MainWindow->menuBar(), 60);
    for (int command : {16, 17, 18, 12345})
        DeleteCommandItems(AppState.ContextMenu, command);
}
