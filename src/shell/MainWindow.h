#pragma once
#include "core/DocumentState.h"
#include "core/UiHost.h"
#include "platform/x11/GlobalHotkeys.h"
#include "reading/EngineSelection.h"
#include "speech/SpeechObjects.h"

#include <QFont>
#include <QMainWindow>
#include <cstdint>
#include <memory>

class CommandDispatcher;
class CompactPanel;
class CompactPanelButton;
class DocumentFiles;
class EditorControl;
class EngineList;
class FindReplace;
class InterfaceSpeech;
class QComboBox;
class QDockWidget;
class QMenu;
class ReadingAloud;
class RecentFiles;
class RecordingControl;
class SaveAsMp3;
class MediaBar;
class BusyProgress;
class StatusBar;
class ToolBar;
class TrayIcon;
class VoiceControls;

// MainWindow: the frame that holds the bars and the editor, and the owner of
// every part of the running program. Closing it asks about unsaved changes
// first; its end runs Shutdown. It is the UiHost of the parts below it.
class MainWindow : public QMainWindow, public UiHost {
    Q_OBJECT
public:
    // modes: where the speech modes come from; the system's engines unless a
    // test gives its own.
    explicit MainWindow(EngineSelection::EnumeratorFactory modes = {});
    ~MainWindow() override;

    // Start-up, in its order: the windows (main menu, status bar, tool bar
    // with EngineList and MediaBar's place, editor, the export to MP3 with
    // its view in the status bar, context and tray menus);
    // then speech (without it the speech controls go); then the settings the
    // run keeps (bars, copies, priority, sliders, placement, recorder).
    // CreateWindows is false when a window cannot be made.
    bool CreateWindows();
    void SetUpSpeech();
    void ApplyStartupSettings();

    // Ends the program at once, without asking about the document.
    void Destroy();
    // Shutdown's steps that release what start-up made.
    void ReleaseRecording();
    void ReleaseHotkeys();
    void ReleaseTrayIcon();
    void ReleaseMp3Saving();
    void ReleaseSpeech();
    void ReleaseWindows();

    // The parts. The widgets and objects are null before start-up made them.
    DocumentState &Document() { return document_; }
    SpeechObjects &Speech() { return speech_; }
    EditorControl *Editor() const { return editor_; }
    StatusBar *StatusBarWindow() const { return statusBar_; }
    ToolBar *ToolBarWindow() const { return toolBar_; }
    QComboBox *EngineListWindow() const { return engineCombo_; }
    QDockWidget *MediaBarHost() const { return mediaBarHost_; }
    MediaBar *MediaBarDialog() const { return mediaBar_; }
    QMenu *ContextMenu() const { return contextMenu_; }
    QMenu *TrayMenu() const { return trayMenu_; }
    const QFont &UiFont() const { return uiFont_; }
    DocumentFiles *Files() const { return files_.get(); }
    RecentFiles *Recent() const { return recent_.get(); }
    ReadingAloud *Reading() const { return reading_.get(); }
    FindReplace *Find() const { return find_.get(); }
    InterfaceSpeech *Speaking() const { return interfaceSpeech_.get(); }
    VoiceControls *Voice() const { return voice_.get(); }
    EngineSelection *Engines() const { return engines_.get(); }
    EngineList *EngineListControl() const { return engineList_.get(); }
    RecordingControl *Recording() const { return recording_.get(); }
    SaveAsMp3 *Mp3Saving() const { return mp3Saving_.get(); }
    CommandDispatcher *Dispatcher() const { return dispatcher_.get(); }
    GlobalHotkeys *Hotkeys() const { return hotkeys_.get(); }
    TrayIcon *Tray() const { return tray_.get(); }
    CompactPanelButton *PanelButton() const { return panelButton_; }
    CompactPanel *Panel() const { return panel_.get(); }

    // The global hotkeys from the six copies in AppState. The options dialog
    // suspends them while it is open and applies the values it shows (id
    // order, 994 first), which become the copies.
    void RegisterHotkeys();
    void SuspendHotkeys();
    void ApplyHotkeys(const GlobalHotkeys::Values &values);

    // AddTrayIcon: the icon shown and "ShowWindow" 0. Command 28 removes it.
    void AddTrayIcon();
    void RemoveTrayIcon();
    // Hotkey 998, and what the window manager's minimize comes to: into the
    // tray with MinimizeToTray and a notification area to hold the icon,
    // otherwise a normal minimize that writes nothing.
    void MinimizeWindow();
    // The caption button: the window hides behind the compact panel and
    // comes back when the panel is closed.
    void OpenCompactPanel();

    // Out of the tray the window comes back as it was before it was
    // minimized into it.
    void setVisible(bool visible) override;

    // The private messages.
    void UpdatePosition();                      // UM_UPDATE_POSITION
    void RecordProgress(qint64 bytesWritten);   // UM_RECORD_PROGRESS
    // UM_SET_VOLUME, UM_SET_SPEED, UM_SET_PITCH: the slider goes to value XOR
    // 255, so value is what is applied. Speech only.
    void SetVolume(std::uint32_t value);
    void SetSpeed(std::uint32_t value);
    void SetPitch(std::uint32_t value);

    // UiHost
    QWidget *DialogParent() override;
    void SetStatusPart(StatusPart part, const QString &text) override;
    QString StatusPartText(StatusPart part) const override;
    void SetWindowTitle(const QString &title) override;
    void FocusEditor() override;
    PromptAnswer Ask(const QString &text, bool withCancel) override;
    void ShowInformation(const QString &text) override;
    std::optional<FileChoice> ChooseFile(bool save, const QString &proposed, std::uint32_t type) override;
    std::optional<QString> ChooseMp3File(const QString &proposed) override;
    std::optional<QString> ChooseRecordingFile(const QString &current) override;
    QColor PickColour(const QColor &initial) override;
    void BeginProgress(const QString &what, std::function<void()> cancel) override;
    void SetProgress(int percent) override;
    void EndProgress() override;
    // Long work runs (BeginProgress): commands and hand-overs wait or go.
    bool IsBusy() const;
    BusyProgress *Progress() const { return progress_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    QMenu *createPopupMenu() override;

private:
    void CreateToolBar();
    void CreateEditor();
    void HideIntoTray();

    EngineSelection::EnumeratorFactory modes_;
    DocumentState document_;
    SpeechObjects speech_;
    QFont uiFont_;

    // Children of the window, released by Shutdown in its order.
    EditorControl *editor_ = nullptr;
    StatusBar *statusBar_ = nullptr;
    BusyProgress *progress_ = nullptr;
    ToolBar *toolBar_ = nullptr;
    QComboBox *engineCombo_ = nullptr;
    QDockWidget *mediaBarHost_ = nullptr;
    MediaBar *mediaBar_ = nullptr;
    QMenu *contextMenu_ = nullptr;
    QMenu *trayMenu_ = nullptr;
    CompactPanelButton *panelButton_ = nullptr;   // a child of the menu bar

    std::unique_ptr<VoiceControls> voice_;
    std::unique_ptr<DocumentFiles> files_;
    std::unique_ptr<RecentFiles> recent_;
    std::unique_ptr<ReadingAloud> reading_;
    std::unique_ptr<FindReplace> find_;
    std::unique_ptr<InterfaceSpeech> interfaceSpeech_;
    std::unique_ptr<EngineSelection> engines_;
    std::unique_ptr<EngineList> engineList_;
    std::unique_ptr<RecordingControl> recording_;
    std::unique_ptr<SaveAsMp3> mp3Saving_;
    std::unique_ptr<CommandDispatcher> dispatcher_;
    std::unique_ptr<TrayIcon> tray_;
    std::unique_ptr<GlobalHotkeys> hotkeys_;
    std::unique_ptr<CompactPanel> panel_;   // a window of its own, without a parent
    bool destroyed_ = false;
    // Hidden into the tray straight from minimized: the minimized state goes
    // when the window is shown again, since on X11 clearing it maps the window.
    bool hiddenMinimized_ = false;
};
