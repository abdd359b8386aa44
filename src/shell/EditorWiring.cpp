#include "shell/EditorWiring.h"
#include "editor/EditorControl.h"
#include "shell/StatusBar.h"
#include "shell/StatusParts.h"
#include "encodings/CodePageNames.h"
#include "shell/Accelerators.h"
#include "core/AppState.h"

#include <QKeyEvent>
#include <QMenu>

void ConnectEditor()
{
    EditorControl *editor = AppState.EditorWindow;
    if (!editor)
        return;
    editor->SetAcceleratorLookup([](const QKeyEvent &event) { return AcceleratorCommand(event); });
    QObject::connect(editor, &EditorControl::commandRequested, editor, &RunAccelerator);
    QObject::connect(editor, &EditorControl::updatePosition, editor, [] { UpdatePositionParts(); });
    QObject::connect(editor, &EditorControl::overwriteModeChanged, editor, [] { UpdateInsertPart(); });
    // The display font is applied last on every load and new document: the
    // position parts follow then too, whichever way the document came.
    QObject::connect(editor, &EditorControl::displayFontApplied, editor, [] {
        SetStatusPart(4, CodePageLabel(AppState.CurrentEncoding));
        UpdatePositionParts();
    });
    QObject::connect(editor, &EditorControl::contextMenuRequested, editor, [](QPoint at) {
        if (AppState.ContextMenu)
            AppState.ContextMenu->popup(at);
    });
}
