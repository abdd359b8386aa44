#include "editor/EditorSetup.h"
#include "dialogs/PickColor.h"
#include "editor/EditorControl.h"
#include "editor/DisplayFont.h"
#include "core/AppState.h"
#include "shell/MainWindowProc.h"
#include "core/SettingsCatalogue.h"
#include "core/SettingsStore.h"

#include <QMainWindow>
#include <limits>
#include <unistd.h>

namespace {
constexpr std::uint32_t NoWordWrap = 0x00100080;
}

qint64 MachineEditorTextLimit()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    const qint64 memory = pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : 0;
    // Positions in the editor are int.
    return qMin<qint64>((memory >> 1) | 0xFFFFF, std::numeric_limits<int>::max());
}

bool CreateEditor(QWidget *parent)
{
    auto *editor = new EditorControl(parent);
    AppState.EditorWindow = editor;
    if (auto *frame = qobject_cast<QMainWindow *>(parent); frame && !frame->centralWidget())
        frame->setCentralWidget(editor);
    editor->SetWordWrap(AppState.RTFWordWrap == 0);
    editor->SetOverwriteMode(AppState.OverwriteMode);
    editor->SetRich(AppState.DocumentFormat == RichText);
    editor->setFocus();
    AppState.EditorTextLimit = MachineEditorTextLimit();
    editor->SetBackground(FromColorRef(ReadCatalogueDword("RTFBackGround")));
    ApplyDisplayFont();
    editor->PostUpdatePosition();
    return true;
}

void ToggleWordWrap()
{
    if (AppState.SpeechAvailable && AppState.Speaking)
        MainWindowProc(18);
    AppState.RTFWordWrap = AppState.RTFWordWrap == 0 ? NoWordWrap : 0;
    WriteSettingDword(QStringLiteral("RTFWordWrap"), AppState.RTFWordWrap);
    if (EditorControl *editor = AppState.EditorWindow)
        editor->SetWordWrap(AppState.RTFWordWrap == 0);
}

void ChooseBackgroundColor()
{
    const QColor colour = PickColor(FromColorRef(ReadCatalogueDword("RTFBackGround")));
    WriteSettingDword(QStringLiteral("RTFBackGround"), ToColorRef(colour));
    if (EditorControl *editor = AppState.EditorWindow)
        editor->SetBackground(colour);
}
