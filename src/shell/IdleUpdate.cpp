#include "shell/IdleUpdate.h"
#include "core/AppState.h"
#include "editor/EditorControl.h"
#include "shell/ClipboardState.h"
#include "shell/MainWindow.h"
#include "shell/ToolBar.h"

#include <QAction>

namespace {

void Enable(ToolBar *bar, Command command, bool enabled)
{
    if (QAction *a = bar->ButtonAction(command); a && a->isEnabled() != enabled)
        a->setEnabled(enabled);
}

} // namespace

void IdleUpdate(MainWindow &window)
{
    ToolBar *bar = window.ToolBarWindow();
    // A document being opened is not yet the one the buttons are for.
    if (!bar || window.IsBusy())
        return;
    const EditorControl *editor = window.Editor();
    Enable(bar, Command::Paste, ClipboardHasText());
    const bool selection = editor && editor->TextCursor().hasSelection();
    Enable(bar, Command::Cut, selection);
    Enable(bar, Command::Copy, selection);
    const bool modified = editor && editor->IsModified();
    Enable(bar, Command::SaveDocument, modified);
    Enable(bar, Command::Undo, modified);
    const bool wrapped = AppState.RTFWordWrap == 0;
    if (QAction *wrap = bar->ButtonAction(Command::WordWrap); wrap && wrap->isChecked() != wrapped)
        wrap->setChecked(wrapped);
}
