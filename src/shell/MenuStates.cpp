#include "shell/MenuStates.h"
#include "core/AppState.h"
#include "editor/EditorControl.h"
#include "shell/ClipboardState.h"
#include "shell/MainWindow.h"
#include "shell/MenuBuilder.h"

#include <QMenu>
#include <QMenuBar>

namespace {

bool HasSelection(const MainWindow &w)
{
    return w.Editor() && w.Editor()->TextCursor().hasSelection();
}

bool Modified(const MainWindow &w)
{
    return w.Editor() && w.Editor()->IsModified();
}

} // namespace

bool CommandEnabled(MainWindow &window, Command command)
{
    switch (command) {
    case Command::Paste:
        return ClipboardHasText();
    case Command::SaveDocument:
        return Modified(window);
    case Command::Cut:
    case Command::Copy:
    case Command::Delete:
        return HasSelection(window);
    default:
        return true;
    }
}

void UpdateMenuStates(MainWindow &window, QMenu *popup)
{
    if (popup) {
        for (Command command : {Command::Paste, Command::SaveDocument, Command::Copy, Command::Cut, Command::Delete}) {
            const bool enabled = CommandEnabled(window, command);
            for (QAction *a : popup->actions())
                if (!a->menu() && a->data().isValid() && a->data().toInt() == CommandNumber(command))
                    a->setEnabled(enabled);
        }
    }
    const QWidget *roots[] = {window.menuBar(), window.ContextMenu()};
    const Encoding current = window.Document().CurrentEncoding();
    for (const QWidget *root : roots) {
        for (Encoding e : AllEncodings)
            CheckCommandItems(root, CodePageCommand(e), e == current);
        CheckCommandItems(root, Command::WordWrap, AppState.RTFWordWrap == 0);
    }
}

void ConnectMenuStates(MainWindow &window)
{
    auto hook = [&window](QMenu *popup) {
        if (popup)
            QObject::connect(popup, &QMenu::aboutToShow, popup,
                             [&window, popup] { UpdateMenuStates(window, popup); });
    };
    hook(MainMenuPopup(window.menuBar(), 0));
    hook(MainMenuPopup(window.menuBar(), 1));
    hook(window.ContextMenu());
    hook(window.TrayMenu());
}
