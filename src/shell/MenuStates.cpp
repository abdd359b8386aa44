#include "shell/MenuStates.h"
#include "core/AppState.h"
#include "shell/ClipboardState.h"
#include "shell/EditorQueries.h"
#include "shell/MainWindow.h"
#include "shell/MenuBuilder.h"

#include <QMenu>
#include <QMenuBar>

bool CommandEnabled(int command)
{
    switch (command) {
    case 3:
        return ClipboardHasText();
    case 9:
        return EditorModified();
    case 1:
    case 2:
    case 6:
        return EditorHasSelection();
    default:
        return true;
    }
}

void UpdateMenuStates(QMenu *popup)
{
    if (popup) {
        for (int command : {3, 9, 2, 1, 6}) {
            const bool enabled = CommandEnabled(command);
            for (QAction *a : popup->actions())
                if (!a->menu() && a->data().isValid() && a->data().toInt() == command)
                    a->setEnabled(enabled);
        }
    }
    const QWidget *roots[] = {AppState.MainWindow ? AppState.MainWindow->menuBar() : nullptr,
                              AppState.ContextMenu};
    for (const QWidget *root : roots) {
        for (int command = 19; command <= 21; ++command)
            CheckCommandItems(root, command, command - 19 == int(AppState.CurrentEncoding));
        CheckCommandItems(root, 29, AppState.RTFWordWrap == 0);
    }
}

void ConnectMenuStates()
{
    auto hook = [](QMenu *popup) {
        if (popup)
            QObject::connect(popup, &QMenu::aboutToShow, popup, [popup] { UpdateMenuStates(popup); });
    };
    hook(MainMenuPopup(0));
    hook(MainMenuPopup(1));
    hook(AppState.ContextMenu);
    hook(AppState.TrayMenu);
}
