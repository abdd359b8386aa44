#include "shell/IdleUpdate.h"
#include "shell/ToolBar.h"
#include "core/AppState.h"
#include "shell/ClipboardState.h"
#include "shell/EditorQueries.h"

#include <QAction>

namespace {

void Enable(TToolBar *bar, int command, bool enabled)
{
    if (QAction *a = bar->ButtonAction(command); a && a->isEnabled() != enabled)
        a->setEnabled(enabled);
}

} // namespace

void IdleUpdate()
{
    auto *bar = qobject_cast<TToolBar *>(AppState.ToolBarWindow);
    if (!bar)
        return;
    Enable(bar, 3, ClipboardHasText());
    const bool selection = EditorHasSelection();
    Enable(bar, 1, selection);
    Enable(bar, 2, selection);
    const bool modified = EditorModified();
    Enable(bar, 9, modified);
    Enable(bar, 4, modified);
    if (QAction *wrap = bar->ButtonAction(29); wrap && wrap->isChecked() != (AppState.RTFWordWrap == 0))
        wrap->setChecked(AppState.RTFWordWrap == 0);
}
