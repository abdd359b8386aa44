#include "shell/MainWindow.h"
#include "core/AppState.h"
#include "core/MainThread.h"
#include "core/Settings.h"
#include "dialogs/DocumentPrompts.h"
#include "dialogs/FindReplace.h"
#include "dialogs/PickColor.h"
#include "editor/DocumentFiles.h"
#include "editor/EditorControl.h"
#include "editor/EditorSetup.h"
#include "editor/PlaceCaret.h"
#include "editor/RecentFiles.h"
#include "encodings/CodePageNames.h"
#include "platform/ProcessPriority.h"
#include "platform/x11/KeyboardLayout.h"
#include "reading/EngineList.h"
#include "reading/InterfaceSpeech.h"
#include "reading/ReadingAloud.h"
#include "reading/RecordingControl.h"
#include "reading/RecordingFilePath.h"
#include "reading/TTSNotifySink.h"
#include "reading/VoiceControls.h"
#include "shell/CodePageMarks.h"
#include "shell/CommandTable.h"
#include "shell/CompactPanel.h"
#include "shell/CompactPanelButton.h"
#include "shell/DictionaryNotices.h"
#include "shell/EditorWiring.h"
#include "shell/HotkeyActions.h"
#include "shell/MainWindowProc.h"
#include "shell/MediaBar.h"
#include "shell/MenuBuilder.h"
#include "shell/MenuLayout.h"
#include "shell/MenuStates.h"
#include "shell/MnemonicKeys.h"
#include "shell/RecentFileKeys.h"
#include "shell/RecentItems.h"
#include "shell/SaveAsMp3.h"
#include "shell/BusyProgress.h"
#include "shell/SettingsCopies.h"
#include "shell/ShowBar.h"
#include "shell/Shutdown.h"
#include "shell/SpeechControls.h"
#include "shell/StatusBar.h"
#include "shell/StatusParts.h"
#include "shell/ToolBar.h"
#include "shell/ToolBarArrangement.h"
#include "shell/ToolTipText.h"
#include "shell/TrayIcon.h"
#include "shell/WindowPlacement.h"
#include "shell/WindowStateChange.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSessionManager>

MainWindow::MainWindow(EngineSelection::EnumeratorFactory modes) : modes_(std::move(modes))
{
    setWindowTitle(QStringLiteral("Noname.txt - Ondravelix"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/ondravelix.svg")));
    resize(800, 600);
    uiFont_ = QApplication::font("QMenu");
    // Logging out asks about the document as closing does; Cancel keeps the session.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
        if (!manager.allowsInteraction() || !files_)
            return;
        const bool agreed = files_->QuerySaveChanges();
        manager.release();
        if (!agreed)
            manager.cancel();
    });
}

MainWindow::~MainWindow()
{
    StopDictionaryNotices();
    SetCommandHandler({});
}

bool MainWindow::CreateWindows()
{
    // The editor is created wrapping or not as the stored setting says.
    AppState.RTFWordWrap = Get<Setting::RTFWordWrap>();
    dispatcher_ = std::make_unique<CommandDispatcher>(*this);
    SetCommandHandler([this](Command c) { dispatcher_->Dispatch(c); });
    voice_ = std::make_unique<VoiceControls>(speech_);
    interfaceSpeech_ = std::make_unique<InterfaceSpeech>(speech_, document_);

    BuildMainMenu(menuBar());
    new MnemonicKeys(*this);
    // The caption button's place: the right end of the menu bar.
    panelButton_ = new CompactPanelButton(menuBar());
    menuBar()->setCornerWidget(panelButton_, Qt::TopRightCorner);
    connect(panelButton_, &QAbstractButton::clicked, this, &MainWindow::OpenCompactPanel);
    statusBar_ = new StatusBar(this);
    setStatusBar(statusBar_);
    progress_ = new BusyProgress(*this, *statusBar_);
    ShowDictionaryNotices(*this);
    CreateToolBar();
    CreateEditor();
    mp3Saving_ = std::make_unique<SaveAsMp3>(*editor_, document_, *this, *statusBar_);
    // The parts the editor's creation refreshes: position, keyboard, insert, code page.
    UpdatePositionParts(*this);
    UpdateKeyboardPart(*this);
    UpdateInsertPart(*this);
    SetStatusPart(StatusPart::CodePage, CodePageLabel(document_.CurrentEncoding()));
    WatchKeyboardLayout([this] { UpdateKeyboardPart(*this); });
    CheckCommandItems(menuBar(), Command::WordWrap, AppState.RTFWordWrap == 0);

    contextMenu_ = BuildPopupMenu(ContextMenuLayout(), this);
    trayMenu_ = BuildPopupMenu(TrayMenuLayout(), this);
    // A double click on the icon stops a clipboard reading, else reads the
    // clipboard (which does nothing during a document reading).
    tray_ = std::make_unique<TrayIcon>(trayMenu_, [] {
        Send(AppState.ReadingClipboard ? Command::StopReading : Command::ReadClipboard);
    });
    ConnectMenuStates(*this);
    // The recent files as the settings hold them, again whenever "&Файл" opens.
    ConnectRecentItems(MainMenuPopup(menuBar(), 0));
    RefreshRecentItems(menuBar());
    AddRecentFileKeys(*this);
    FollowDocumentCodePage(*this);
    return true;
}

void MainWindow::CreateToolBar()
{
    toolBar_ = new ToolBar(this);
    addToolBar(Qt::TopToolBarArea, toolBar_);
    toolBar_->SetButtons(LoadToolBarButtons());
    connect(toolBar_, &ToolBar::toolTipShown, this,
            [this](Command command) { interfaceSpeech_->SpeakToolTip(SpokenTipText(command)); });

    engineCombo_ = new QComboBox(toolBar_);
    engineCombo_->setObjectName(QStringLiteral("EngineList"));
    engineCombo_->setFixedWidth(200);
    engineCombo_->setFont(uiFont_);
    engineCombo_->setFocusPolicy(Qt::ClickFocus);
    toolBar_->SetEngineList(engineCombo_);

    // MediaBar's place: a narrow column at the right, between the two bars.
    mediaBarHost_ = new QDockWidget(this);
    mediaBarHost_->setObjectName(QStringLiteral("MediaBarHost"));
    mediaBarHost_->setTitleBarWidget(new QWidget(mediaBarHost_));
    mediaBarHost_->setFeatures(QDockWidget::NoDockWidgetFeatures);
    mediaBarHost_->setAllowedAreas(Qt::RightDockWidgetArea);
    mediaBar_ = new MediaBar(*voice_, *this, mediaBarHost_);
    voice_->SetSliders(mediaBar_);
    mediaBarHost_->setWidget(mediaBar_);
    addDockWidget(Qt::RightDockWidgetArea, mediaBarHost_);
    mediaBarHost_->hide();
}

void MainWindow::CreateEditor()
{
    editor_ = ::CreateEditor(this, document_);
    files_ = std::make_unique<DocumentFiles>(*editor_, document_, *this);
    RecentFiles::Hooks hooks;
    hooks.loadDocument = [this](const QString &path, std::uint32_t format) {
        // A document reading stops before its text goes; a clipboard reading goes on.
        if (AppState.Speaking && !AppState.ReadingClipboard)
            Send(Command::StopReading);
        const bool loaded = files_->LoadDocument(path, format);
        editor_->PostUpdatePosition();
        // An open the user gave up keeps the file in the list.
        return loaded || files_->LastLoadCancelled();
    };
    hooks.placeCaret = [this](int position) { PlaceCaret(*editor_, position); };
    hooks.listChanged = [this] { RefreshRecentItems(menuBar()); };
    hooks.saveCaretPos = [] { return AppState.SaveCaretPos; };
    recent_ = std::make_unique<RecentFiles>(std::move(hooks));
    files_->SetRecentFiles(recent_.get());
    reading_ = std::make_unique<ReadingAloud>(*editor_, document_, speech_, *this);
    find_ = std::make_unique<FindReplace>(
        *editor_, DialogParent(), [this] { return document_.CurrentEncoding(); },
        [this](const QString &text) { SetStatusPart(StatusPart::Activity, text); });
    ConnectEditor(*this);
    // The title, the code-page part and the menus' marks follow the document.
    connect(&document_, &DocumentState::encodingChanged, this, [this](Encoding e) {
        if (editor_)
            editor_->SetCodePage(e);
    });
}

void MainWindow::SetUpSpeech()
{
    engines_ = std::make_unique<EngineSelection>(
        speech_, *voice_, *this, [this] { return std::make_unique<TTSNotifySink>(*reading_); }, modes_);
    engines_->SetEngineList(engineCombo_);
    if (engineCombo_)
        engineList_ = std::make_unique<EngineList>(*engineCombo_, *engines_, *this);
    AppState.SpeechAvailable = engines_->SetUpSpeech();
    if (!AppState.SpeechAvailable)
        RemoveSpeechControls(*this);
}

void MainWindow::ApplyStartupSettings()
{
    LoadHotkeyCopies();
    hotkeys_ = std::make_unique<GlobalHotkeys>([this](int id) { ActOnHotkey(*this, id); });
    RegisterHotkeys();
    LoadBarCopies();
    ShowBar(*this, AppState.MediaBarVisible, Command::ToggleMediaBar, mediaBarHost_);
    ShowBar(*this, AppState.ToolBarVisible, Command::ToggleToolBar, toolBar_);
    ShowBar(*this, AppState.StatusBarVisible, Command::ToggleStatusBar, statusBar_);
    LoadSettingsCopies();
    ApplyProcessPriority(AppState.Priority);
    // The voice sliders from their settings, applied whatever speech gave.
    voice_->ApplyStoredVoicePositions();
    // Stored hidden: only the tray icon shows the program, or, with no
    // notification area to hold it, the window.
    if (RestoreWindowPlacement(*this, AppState.SaveWindowsPos) == 0) {
        if (TrayIcon::IsSystemTrayAvailable())
            AddTrayIcon();
        else
            show();
    }
    // The stopwatch and the recorder of "Mp3Buffer" KB in 4 blocks.
    recording_ = std::make_unique<RecordingControl>(*reading_, document_, *this);
}

void MainWindow::Destroy()
{
    if (destroyed_)
        return;
    destroyed_ = true;
    Shutdown(*this);
    hide();
    QApplication::quit();
}

void MainWindow::ReleaseRecording()
{
    recording_.reset();
}

void MainWindow::ReleaseHotkeys()
{
    hotkeys_.reset();
}

void MainWindow::ReleaseTrayIcon()
{
    tray_.reset();
}

void MainWindow::ReleaseMp3Saving()
{
    mp3Saving_.reset();
}

void MainWindow::ReleaseSpeech()
{
    if (AppState.SpeechAvailable && engines_)
        engines_->ReleaseSpeech();
}

void MainWindow::ReleaseWindows()
{
    // The bars and their children in a fixed order, their images with them,
    // then the context and the tray menu, then the parts that work on the
    // editor (an open find dialog goes with them), then the editor. The
    // compact panel first, when it was opened.
    panel_.reset();
    engineList_.reset();
    auto release = [](auto *&widget) {
        delete widget;
        widget = nullptr;
    };
    release(engineCombo_);
    if (voice_)
        voice_->SetSliders(nullptr);
    release(mediaBar_);
    release(statusBar_);
    release(toolBar_);
    release(mediaBarHost_);
    release(contextMenu_);
    release(trayMenu_);
    find_.reset();
    reading_.reset();
    files_.reset();
    recent_.reset();
    release(editor_);
}

void MainWindow::RegisterHotkeys()
{
    if (hotkeys_)
        hotkeys_->RegisterHotkeys(HotkeyCopies());
}

void MainWindow::SuspendHotkeys()
{
    if (hotkeys_)
        hotkeys_->UnregisterHotkeys();
}

void MainWindow::ApplyHotkeys(const GlobalHotkeys::Values &values)
{
    SetHotkeyCopies(values);
    RegisterHotkeys();
}

void MainWindow::AddTrayIcon()
{
    if (tray_)
        tray_->AddTrayIcon();
    Set<Setting::ShowWindow>(0);
}

void MainWindow::RemoveTrayIcon()
{
    if (tray_)
        tray_->RemoveTrayIcon();
}

void MainWindow::MinimizeWindow()
{
    if (AppState.MinimizeToTray && TrayIcon::IsSystemTrayAvailable())
        HideIntoTray();
    else
        showMinimized();
}

void MainWindow::HideIntoTray()
{
    hide();
    hiddenMinimized_ = isMinimized();
    AddTrayIcon();
}

void MainWindow::setVisible(bool visible)
{
    if (visible && hiddenMinimized_) {
        hiddenMinimized_ = false;
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    QMainWindow::setVisible(visible);
}

void MainWindow::OpenCompactPanel()
{
    if (!panel_) {
        std::array<QString, 4> texts;
        for (std::size_t i = 0; i < texts.size(); ++i)
            texts[i] = MainMenuText(CompactPanel::Commands[i]);
        panel_ = std::make_unique<CompactPanel>(texts, [](Command c) { Send(c); }, [this] { show(); });
    }
    hide();
    panel_->Open();
}

void MainWindow::UpdatePosition()
{
    UpdatePositionParts(*this);
}

void MainWindow::RecordProgress(qint64 bytesWritten)
{
    SetStatusPart(StatusPart::Activity, FormatRecordProgress(bytesWritten));
}

void MainWindow::SetVolume(std::uint32_t value)
{
    if (voice_)
        voice_->SetVoiceFromMessage(VoiceControls::UM_SET_VOLUME, value);
}

void MainWindow::SetSpeed(std::uint32_t value)
{
    if (voice_)
        voice_->SetVoiceFromMessage(VoiceControls::UM_SET_SPEED, value);
}

void MainWindow::SetPitch(std::uint32_t value)
{
    if (voice_)
        voice_->SetVoiceFromMessage(VoiceControls::UM_SET_PITCH, value);
}

QWidget *MainWindow::DialogParent()
{
    return this;
}

void MainWindow::SetStatusPart(StatusPart part, const QString &text)
{
    if (statusBar_)
        statusBar_->SetPart(int(part), text);
}

QString MainWindow::StatusPartText(StatusPart part) const
{
    return statusBar_ ? statusBar_->Part(int(part)) : QString();
}

void MainWindow::SetWindowTitle(const QString &title)
{
    setWindowTitle(title);
}

void MainWindow::FocusEditor()
{
    if (editor_)
        editor_->setFocus();
}

PromptAnswer MainWindow::Ask(const QString &text, bool withCancel)
{
    return AskQuestion(this, text, withCancel);
}

void MainWindow::ShowInformation(const QString &text)
{
    ShowMessage(this, text);
}

std::optional<FileChoice> MainWindow::ChooseFile(bool save, const QString &proposed, std::uint32_t type)
{
    return ChooseDocumentFile(this, save, proposed, type);
}

std::optional<QString> MainWindow::ChooseMp3File(const QString &proposed)
{
    return ChooseMp3FileToSave(this, proposed);
}

std::optional<QString> MainWindow::ChooseRecordingFile(const QString &current)
{
    // A relative name opens where a recording of it would be written.
    return ChooseRecordingFileToSave(this, RecordingFilePath(current, document_.CurrentFile(), document_.IsUnnamed()));
}

void MainWindow::BeginProgress(const QString &what, std::function<void()> cancel)
{
    if (progress_)
        progress_->Begin(what, std::move(cancel));
}

void MainWindow::SetProgress(int percent)
{
    if (progress_)
        progress_->SetPercent(percent);
}

void MainWindow::EndProgress()
{
    if (progress_)
        progress_->End();
}

bool MainWindow::IsBusy() const
{
    return progress_ && progress_->IsBusy();
}

QColor MainWindow::PickColour(const QColor &initial)
{
    return PickColor(this, initial);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (destroyed_) {
        event->accept();
        return;
    }
    event->ignore();
    // The document is asked about first; Cancel keeps the program open.
    if (files_ && !files_->QuerySaveChanges())
        return;
    Destroy();
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Hidden (in the tray, behind the panel) it writes nothing: its state
    // changes then only on its way into the tray or out of it.
    if (event->type() != QEvent::WindowStateChange || !isVisible() || destroyed_)
        return;
    const Qt::WindowStates before = static_cast<QWindowStateChangeEvent *>(event)->oldState();
    const Qt::WindowStates now = windowState();
    if (IsNewlyMinimized(before, now)) {
        // Hidden once the window system has finished minimizing it.
        if (AppState.MinimizeToTray && TrayIcon::IsSystemTrayAvailable())
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (isMinimized() && isVisible())
                        HideIntoTray();
                },
                Qt::QueuedConnection);
        return;
    }
    if (const std::optional<int> showCmd = ShowWindowForStateChange(before, now))
        Set<Setting::ShowWindow>(std::uint32_t(*showCmd));
}

QMenu *MainWindow::createPopupMenu()
{
    // No menu of bars on a right click: the "&Вид" menu shows and hides them.
    return nullptr;
}
