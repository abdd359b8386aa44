#include "shell/EditorWiring.h"
#include "core/AppState.h"
#include "editor/EditorControl.h"
#include "encodings/CodePageNames.h"
#include "reading/InterfaceSpeech.h"
#include "shell/Accelerators.h"
#include "shell/MainWindow.h"
#include "shell/StatusParts.h"

#include <QKeyEvent>
#include <QMenu>

void ConnectEditor(MainWindow &window)
{
    EditorControl *editor = window.Editor();
    if (!editor)
        return;
    MainWindow *w = &window;
    editor->SetAcceleratorLookup([](const QKeyEvent &event) { return AcceleratorCommand(event); });
    QObject::connect(editor, &EditorControl::commandRequested, editor,
                     [w](Command command) { RunAccelerator(*w, command); });
    QObject::connect(editor, &EditorControl::updatePosition, editor, [w] { UpdatePositionParts(*w); });
    QObject::connect(editor, &EditorControl::overwriteModeChanged, editor, [w](bool on) {
        AppState.OverwriteMode = on;
        UpdateInsertPart(*w);
    });
    // The display font is applied last on every load and new document: the
    // position parts follow then too, whichever way the document came.
    QObject::connect(editor, &EditorControl::displayFontApplied, editor, [w] {
        w->SetStatusPart(StatusPart::CodePage, CodePageLabel(w->Document().CurrentEncoding()));
        UpdatePositionParts(*w);
        if (InterfaceSpeech *speaking = w->Speaking())
            speaking->SpeakCodePageName();
    });
    QObject::connect(editor, &EditorControl::characterTyped, editor, [w](char c) {
        if (InterfaceSpeech *speaking = w->Speaking())
            speaking->SpeakTypedCharacter(c);
    });
    QObject::connect(editor, &EditorControl::contextMenuRequested, editor, [w](QPoint at) {
        if (QMenu *menu = w->ContextMenu())
            menu->popup(at);
    });
}
