#include "shell/MainWindowProc.h"
#include "editor/DocumentFiles.h"
#include "editor/EditorControl.h"
#include "editor/EditorSetup.h"
#include "shell/LayoutWindows.h"
#include "shell/ToolBar.h"
#include "editor/DisplayFont.h"
#include "dialogs/FontDialog.h"
#include "dialogs/EditDictionary.h"
#include "dialogs/PickColor.h"
#include "editor/SetEncoding.h"
#include "core/AppState.h"
#include "shell/MainWindow.h"
#include "core/SettingsCatalogue.h"
#include "core/SettingsStore.h"
#include "shell/ShowBar.h"
#include "reading/RecordingControl.h"
#include "speech/Dictionary.h"
#include "reading/EngineList.h"
#include "reading/ReadClipboard.h"
#include "reading/ReadingAloud.h"
#include "reading/VoiceControls.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>

namespace {

void ToggleBar(bool &visible, int command, QWidget *window, const char *setting)
{
    visible = !visible;
    ShowBar(visible, command, window);
    WriteSettingDword(QLatin1String(setting), visible ? 1 : 0);
}

// Undo and redo of the editor's own history; not while a reading holds the text.
void UndoRedo(EditorControl *editor, bool redo)
{
    if (!editor || editor->IsReadOnly())
        return;
    QWidget *view = editor->View();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(view))
        redo ? plain->redo() : plain->undo();
    else if (auto *rich = qobject_cast<QTextEdit *>(view))
        redo ? rich->redo() : rich->undo();
    editor->PostUpdatePosition();
}

// The alignment commands act on the paragraphs of the selection of a rich
// document; a plain one has no paragraph formats.
void Align(EditorControl *editor, Qt::Alignment alignment)
{
    if (!editor || !editor->IsRich() || editor->IsReadOnly())
        return;
    if (auto *rich = qobject_cast<QTextEdit *>(editor->View()))
        rich->setAlignment(alignment);
}

} // namespace

void MainWindowProc(int command)
{
    TMainWindow *w = AppState.MainWindow;
    if (!w)
        return;
    EditorControl *editor = AppState.EditorWindow;
    switch (command) {
    case 16:   // "&Читать текст файла"
        if (AppState.SpeechAvailable)
            StartReading();
        break;
    case 17:   // "Читать &буфер обмена"
        if (AppState.SpeechAvailable && !AppState.ReadingClipboard)
            ReadClipboard();
        break;
    case 18:   // "&Остановить чтение"
        if (AppState.SpeechAvailable)
            StopReading();
        break;
    case 1:   // Cut: Copy, then Delete, also when the copy put nothing on the clipboard
        MainWindowProc(2);
        MainWindowProc(6);
        break;
    case 2:
        if (editor)
            editor->Copy();
        break;
    case 3:
        if (editor)
            editor->Paste();
        break;
    case 6:
        if (editor)
            editor->Delete();
        break;
    case 51:
        if (editor)
            editor->SelectAll();
        break;
    case 7:
        NewDocument();
        break;
    case 8:
        if (QuerySaveChanges())
            OpenDocument();
        break;
    case 9:
        if (AppState.CurrentFile == NonameFile)
            SaveDocumentAs();
        else
            SaveDocument();
        break;
    case 27:
        SaveDocumentAs();
        break;
    case 19:
    case 20:
    case 21:
        SetEncoding(Encoding(command - 19));
        break;
    case 23:
        ChooseBackgroundColor();
        break;
    case 29:
        ToggleWordWrap();
        break;
    case 56:
    case 57:
    case 58:
        ChooseDisplayFont(command);
        break;
    case 64:
        ChooseTextColor();
        break;
    case 4:   // "&Отменить"
        UndoRedo(editor, false);
        break;
    case 5:   // the tool bar's redo button
        UndoRedo(editor, true);
        break;
    case 52:
        Align(editor, Qt::AlignJustify);
        break;
    case 53:
        Align(editor, Qt::AlignHCenter);
        break;
    case 54:
        Align(editor, Qt::AlignLeft);
        break;
    case 55:
        Align(editor, Qt::AlignRight);
        break;
    case 35:   // "Начать &запись": only with Ctrl held, so that a stray click records nothing
        if (AppState.SpeechAvailable && (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier))
            StartRecording();
        break;
    case 50:
        EditDictionary();
        break;
    case 62: {   // "Цвет читаемого текста"
        const QColor colour = PickColor(FromColorRef(ReadCatalogueDword("SpeakColor")));
        AppState.SpeakColor = ToColorRef(colour);
        WriteSettingDword(QStringLiteral("SpeakColor"), AppState.SpeakColor);
        break;
    }
    case 24:   // "&Справка": the tool bar's customise dialog
        if (auto *bar = qobject_cast<TToolBar *>(AppState.ToolBarWindow))
            bar->Customize();
        break;
    case 28:   // "Показать окно"
        if (AppState.MinimizeToTray) {
            w->show();
            WriteSettingDword(QStringLiteral("ShowWindow"), 5);
        } else {
            w->showNormal();
            WriteSettingDword(QStringLiteral("ShowWindow"), 9);
        }
        LayoutWindows();
        w->raise();
        w->activateWindow();
        break;
    case 30:   // "Выход": close as the user would, asking about the document
        w->close();
        break;
    case 59:
        ToggleBar(AppState.ToolBarVisible, 59, AppState.ToolBarWindow, "ToolBar");
        break;
    case 60:
        ToggleBar(AppState.MediaBarVisible, 60, AppState.MediaBarHost, "MediaBar");
        break;
    case 61:
        ToggleBar(AppState.StatusBarVisible, 61, AppState.StatusBarWindow, "StatusBar");
        break;
    case 98:   // Esc
        if (AppState.EscapeExit)
            w->close();
        break;
    case 99:   // F4
        if (w->isMaximized()) {
            w->showNormal();
            WriteSettingDword(QStringLiteral("ShowWindow"), 9);
        } else {
            w->showMaximized();
            WriteSettingDword(QStringLiteral("ShowWindow"), 3);
        }
        break;
    case 100: case 101: case 102: case 103: case 104: case 105:   // voice slider steps
        StepVoiceSlider(command);
        break;
    case 106:   // Ctrl+Down: the engine list, opened
        OpenEngineList();
        break;
    default:   // commands without an action
        break;
    }
}
