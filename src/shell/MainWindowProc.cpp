#include "shell/MainWindowProc.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "core/SettingsCatalogue.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/EditDictionary.h"
#include "dialogs/FindReplace.h"
#include "dialogs/FontDialog.h"
#include "dialogs/OptionsDialog.h"
#include "editor/DisplayFont.h"
#include "editor/DocumentFiles.h"
#include "editor/EditorControl.h"
#include "editor/EditorSetup.h"
#include "editor/RecentFiles.h"
#include "editor/RecodeDocument.h"
#include "editor/SetEncoding.h"
#include "reading/EngineList.h"
#include "reading/ReadingAloud.h"
#include "reading/RecordingControl.h"
#include "reading/VoiceControls.h"
#include "shell/HelpPage.h"
#include "shell/LayoutWindows.h"
#include "shell/MainWindow.h"
#include "shell/SaveAsMp3.h"
#include "shell/ShowBar.h"
#include "shell/StatusBar.h"
#include "shell/ToolBar.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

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
// document, in either of its views; a plain one has no paragraph formats.
void Align(EditorControl *editor, Qt::Alignment alignment)
{
    if (editor)
        editor->SetAlignment(alignment);
}

} // namespace

CommandDispatcher::CommandDispatcher(MainWindow &window) : w_(window)
{
    AddEditing();
    AddDocuments();
    AddSearch();
    AddReading();
    AddView();
    AddWindow();
}

void CommandDispatcher::On(Command command, std::function<void()> handler)
{
    handlers_[CommandNumber(command)] = std::move(handler);
}

bool CommandDispatcher::Handles(Command command) const
{
    return handlers_.count(CommandNumber(command)) > 0;
}

void CommandDispatcher::Dispatch(Command command)
{
    // While long work holds the window (a large file opening), a command
    // from a hotkey or the tray would act on a document not yet there.
    if (w_.IsBusy())
        return;
    // Commands without an action are ignored.
    const auto it = handlers_.find(CommandNumber(command));
    if (it != handlers_.end())
        it->second();
}

void CommandDispatcher::AddEditing()
{
    On(Command::Cut, [this] {
        // Copy, then Delete, also when the copy put nothing on the clipboard.
        Dispatch(Command::Copy);
        Dispatch(Command::Delete);
    });
    On(Command::Copy, [this] {
        if (EditorControl *e = w_.Editor())
            e->Copy();
    });
    On(Command::Paste, [this] {
        if (EditorControl *e = w_.Editor())
            e->Paste();
    });
    On(Command::Delete, [this] {
        if (EditorControl *e = w_.Editor())
            e->Delete();
    });
    On(Command::SelectAll, [this] {
        if (EditorControl *e = w_.Editor())
            e->SelectAll();
    });
    On(Command::Undo, [this] { UndoRedo(w_.Editor(), false); });
    On(Command::Redo, [this] { UndoRedo(w_.Editor(), true); });
    On(Command::AlignJustify, [this] { Align(w_.Editor(), Qt::AlignJustify); });
    On(Command::AlignCentre, [this] { Align(w_.Editor(), Qt::AlignHCenter); });
    On(Command::AlignLeft, [this] { Align(w_.Editor(), Qt::AlignLeft); });
    On(Command::AlignRight, [this] { Align(w_.Editor(), Qt::AlignRight); });
    On(Command::WordWrap, [this] {
        if (AppState.SpeechAvailable && AppState.Speaking)
            Dispatch(Command::StopReading);
        if (EditorControl *e = w_.Editor())
            ToggleWordWrap(*e);
    });
    // Modal over the window; the hotkeys are the window's, released while
    // it is open and registered again from what it shows.
    On(Command::Options, [this] {
        HotkeyRegistration hotkeys{[this] { w_.SuspendHotkeys(); },
                                   [this](const GlobalHotkeys::Values &values) { w_.ApplyHotkeys(values); }};
        OptionsDialog(w_, std::move(hotkeys), w_.Recording(), w_.DialogParent()).exec();
    });
}

void CommandDispatcher::AddDocuments()
{
    On(Command::NewDocument, [this] {
        if (DocumentFiles *f = w_.Files())
            f->NewDocument();
    });
    On(Command::OpenDocument, [this] {
        if (DocumentFiles *f = w_.Files(); f && f->QuerySaveChanges())
            f->OpenDocument();
    });
    On(Command::SaveDocument, [this] {
        DocumentFiles *f = w_.Files();
        if (!f)
            return;
        if (w_.Document().IsUnnamed())
            f->SaveDocumentAs();
        else
            f->SaveDocument();
    });
    On(Command::SaveDocumentAs, [this] {
        if (DocumentFiles *f = w_.Files())
            f->SaveDocumentAs();
    });
    On(Command::SaveDocumentAsMp3, [this] {
        if (SaveAsMp3 *s = w_.Mp3Saving())
            s->Run();
    });
    // The re-encodings replace the bytes: a document reading stops first; a
    // clipboard reading goes on.
    auto changeText = [this](Command command, std::function<void(EditorControl &)> change) {
        On(command, [this, change] {
            EditorControl *e = w_.Editor();
            if (!e)
                return;
            if (AppState.SpeechAvailable && AppState.Speaking && !AppState.ReadingClipboard)
                Dispatch(Command::StopReading);
            change(*e);
        });
    };
    for (Encoding page : AllEncodings) {
        On(CodePageCommand(page), [this, page] {
            if (EditorControl *e = w_.Editor())
                SetEncoding(*e, w_.Document(), page);
        });
        changeText(RecodeCommand(page), [this, page](EditorControl &e) { RecodeDocument(e, w_.Document(), w_, page); });
    }
    changeText(Command::Transliterate, [this](EditorControl &e) { TransliterateDocument(e, w_.Document()); });
    On(Command::EditDictionary, [this] { EditDictionary(w_.DialogParent()); });
    for (int k = 0; k < 10; ++k) {
        On(RecentFileCommand(k), [this, k] {
            if (DocumentFiles *f = w_.Files(); f && w_.Recent() && f->QuerySaveChanges())
                w_.Recent()->OpenRecentFile(k);
        });
    }
}

void CommandDispatcher::AddSearch()
{
    // One dialog serves both; the mode is set before it opens.
    On(Command::Find, [this] {
        AppState.ReplaceMode = false;
        if (FindReplace *f = w_.Find())
            f->RunFindDialog(false);
    });
    On(Command::Replace, [this] {
        AppState.ReplaceMode = true;
        if (FindReplace *f = w_.Find())
            f->RunFindDialog(true);
    });
    On(Command::FindNext, [this] {
        if (FindReplace *f = w_.Find())
            f->FindNext();
    });
    On(Command::GoToLine, [this] {
        if (FindReplace *f = w_.Find())
            f->GoToLine();
    });
}

void CommandDispatcher::AddReading()
{
    On(Command::ReadDocument, [this] {
        if (AppState.SpeechAvailable && w_.Reading())
            w_.Reading()->StartReading();
    });
    On(Command::ReadClipboard, [this] {
        if (AppState.SpeechAvailable && !AppState.ReadingClipboard && w_.Reading())
            w_.Reading()->ReadClipboard();
    });
    On(Command::StopReading, [this] {
        if (AppState.SpeechAvailable && w_.Reading())
            w_.Reading()->StopReading();
    });
    On(Command::StartRecording, [this] {
        // Only with Ctrl held, so that a stray click records nothing.
        if (AppState.SpeechAvailable && w_.Recording()
            && (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier))
            w_.Recording()->StartRecording();
    });
    for (Command c : {Command::VolumeUp, Command::VolumeDown, Command::PitchUp, Command::PitchDown,
                      Command::SpeedUp, Command::SpeedDown}) {
        On(c, [this, c] {
            if (VoiceControls *v = w_.Voice())
                v->StepVoiceSlider(c);
        });
    }
    On(Command::OpenEngineList, [this] {
        if (EngineList *list = w_.EngineListControl())
            list->Open();
    });
}

void CommandDispatcher::AddView()
{
    On(Command::BackgroundColour, [this] {
        const QColor colour = w_.PickColour(FromColorRef(Get<Setting::RTFBackGround>()));
        if (EditorControl *e = w_.Editor())
            SetBackgroundColour(*e, colour);
        else
            Set<Setting::RTFBackGround>(ToColorRef(colour));
    });
    On(Command::TextColour, [this] {
        const QColor colour = w_.PickColour(FromColorRef(Get<Setting::RTFTextColor>()));
        Set<Setting::RTFTextColor>(ToColorRef(colour));
        if (EditorControl *e = w_.Editor())
            ApplyDisplayFont(*e, w_.Document());
    });
    On(Command::SpeakColour, [this] {
        const QColor colour = w_.PickColour(FromColorRef(Get<Setting::SpeakColor>()));
        AppState.SpeakColor = ToColorRef(colour);
        Set<Setting::SpeakColor>(AppState.SpeakColor);
    });
    for (Command c : {Command::FontWin1251, Command::FontDos866, Command::FontKoi8r}) {
        On(c, [this, c] {
            const Encoding e = Encoding(CommandNumber(c) - CommandNumber(Command::FontWin1251));
            if (ChooseDisplayFont(e, w_.DialogParent()) && w_.Editor())
                ApplyDisplayFont(*w_.Editor(), w_.Document());
        });
    }
    On(Command::ToggleToolBar, [this] {
        AppState.ToolBarVisible = !AppState.ToolBarVisible;
        ShowBar(w_, AppState.ToolBarVisible, Command::ToggleToolBar, w_.ToolBarWindow());
        Set<Setting::ToolBar>(AppState.ToolBarVisible ? 1 : 0);
    });
    On(Command::ToggleMediaBar, [this] {
        AppState.MediaBarVisible = !AppState.MediaBarVisible;
        ShowBar(w_, AppState.MediaBarVisible, Command::ToggleMediaBar, w_.MediaBarHost());
        Set<Setting::MediaBar>(AppState.MediaBarVisible ? 1 : 0);
    });
    On(Command::ToggleStatusBar, [this] {
        AppState.StatusBarVisible = !AppState.StatusBarVisible;
        ShowBar(w_, AppState.StatusBarVisible, Command::ToggleStatusBar, w_.StatusBarWindow());
        Set<Setting::StatusBar>(AppState.StatusBarVisible ? 1 : 0);
    });
    On(Command::About, [this] { AboutDialog(w_.DialogParent()).exec(); });
    On(Command::Help, [this] { OpenHelpPage(w_); });
    On(Command::CustomizeToolBar, [this] {
        if (ToolBar *bar = w_.ToolBarWindow())
            bar->Customize();
    });
}

void CommandDispatcher::AddWindow()
{
    On(Command::ShowWindow, [this] {
        if (AppState.MinimizeToTray) {
            // Minimized normally, for want of a notification area, it comes back too.
            if (w_.isMinimized())
                w_.setWindowState(w_.windowState() & ~Qt::WindowMinimized);
            w_.show();
            Set<Setting::ShowWindow>(5);
        } else {
            w_.showNormal();
            Set<Setting::ShowWindow>(9);
        }
        LayoutWindows(w_);
        w_.RemoveTrayIcon();
        w_.raise();
        w_.activateWindow();
    });
    // Close as the user would, asking about the document.
    On(Command::Exit, [this] { w_.close(); });
    On(Command::EscapeKey, [this] {
        if (AppState.EscapeExit)
            w_.close();
    });
    On(Command::MaximizeKey, [this] {
        if (w_.isMaximized()) {
            w_.showNormal();
            Set<Setting::ShowWindow>(9);
        } else {
            w_.showMaximized();
            Set<Setting::ShowWindow>(3);
        }
    });
}
