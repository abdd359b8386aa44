#include "editor/EditorSetup.h"
#include "core/AppState.h"
#include "core/DocumentState.h"
#include "core/SettingsCatalogue.h"
#include "editor/DisplayFont.h"
#include "editor/EditorControl.h"

#include <QMainWindow>
#include <limits>
#include <unistd.h>

qint64 MachineEditorTextLimit()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    const qint64 memory = pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : 0;
    // Positions in the editor are int.
    return qMin<qint64>((memory >> 1) | 0xFFFFF, std::numeric_limits<int>::max());
}

EditorControl *CreateEditor(QWidget *parent, const DocumentState &document)
{
    auto *editor = new EditorControl(parent);
    if (auto *frame = qobject_cast<QMainWindow *>(parent); frame && !frame->centralWidget())
        frame->setCentralWidget(editor);
    editor->SetWordWrap(AppState.RTFWordWrap == 0);
    editor->SetOverwriteMode(AppState.OverwriteMode);
    editor->SetRich(document.IsRich());
    editor->SetCodePage(document.CurrentEncoding());
    editor->setFocus();
    editor->SetTextLimit(MachineEditorTextLimit());
    editor->SetBackground(FromColorRef(Get<Setting::RTFBackGround>()));
    ApplyDisplayFont(*editor, document);
    editor->PostUpdatePosition();
    return editor;
}

void ToggleWordWrap(EditorControl &editor)
{
    AppState.RTFWordWrap = AppState.RTFWordWrap == 0 ? NoWordWrap : 0;
    Set<Setting::RTFWordWrap>(AppState.RTFWordWrap);
    editor.SetWordWrap(AppState.RTFWordWrap == 0);
}

void SetBackgroundColour(EditorControl &editor, const QColor &colour)
{
    Set<Setting::RTFBackGround>(ToColorRef(colour));
    editor.SetBackground(colour);
}
