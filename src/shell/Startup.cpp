#include "shell/Startup.h"
#include "editor/EditorSetup.h"
#include "platform/x11/KeyboardLayout.h"
#include "shell/StatusBar.h"
#include "shell/StatusParts.h"
#include "shell/ToolBar.h"
#include "encodings/CodePageNames.h"
#include "reading/RecordingControl.h"
#include "core/AppState.h"
#include "shell/ClipboardState.h"
#include "shell/CommandLine.h"
#include "shell/EditorWiring.h"
#include "shell/MenuBuilder.h"
#include "shell/MenuLayout.h"
#include "shell/MenuStates.h"
#include "shell/ShowBar.h"
#include "shell/SpeechControls.h"
#include "shell/IdleUpdate.h"
#include "shell/InstanceChannel.h"
#include "shell/InstanceLock.h"
#include "shell/InstanceMessages.h"
#include "shell/MainWindow.h"
#include "shell/ProcessCommandLine.h"
#include "platform/ProcessPriority.h"
#include "core/SettingsCatalogue.h"
#include "core/SettingsStore.h"
#include "shell/Shutdown.h"
#include "shell/SignalClose.h"
#include "shell/WindowPlacement.h"
#include "reading/EngineList.h"
#include "reading/EngineSelection.h"
#include "reading/VoiceControls.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

bool HaveDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

void StartupError(const QString &text)
{
    std::fprintf(stderr, "Ondravelix: %s\n", text.toLocal8Bit().constData());
    if (qApp)
        QMessageBox::warning(nullptr, QStringLiteral("Ошибка!"), text);
}

template <typename T> T Low(std::uint32_t v) { return T(v); }

// Copies of settings read once, in the stored order.
void LoadSettingsCopies()
{
    AppState.SpeakColor = ReadCatalogueDword("SpeakColor");
    AppState.EscapeExit = Low<std::uint8_t>(ReadCatalogueDword("EscapeExit")) != 0;
    AppState.SaveWindowsPos = Low<std::uint8_t>(ReadCatalogueDword("SaveWindowsPos")) != 0;
    AppState.SpeakText = Low<std::uint8_t>(ReadCatalogueDword("SpeakText")) != 0;
    AppState.SpeakHint = Low<std::uint8_t>(ReadCatalogueDword("SpeakHint")) != 0;
    AppState.SaveCaretPos = Low<std::uint8_t>(ReadCatalogueDword("SaveCaretPos")) != 0;
    AppState.MinimizeToTray = Low<std::uint8_t>(ReadCatalogueDword("MinimizeToTray")) != 0;
    AppState.Dictionary = Low<std::uint8_t>(ReadCatalogueDword("Dictionary")) != 0;
    AppState.Delta = Low<std::uint8_t>(ReadCatalogueDword("Delta"));
    AppState.CheckTimeOut = Low<std::uint8_t>(ReadCatalogueDword("CheckTimeOut")) != 0;
    AppState.RecordTimeOut = ReadCatalogueDword("RecordTimeOut");
    AppState.Mp3File = ReadCatalogueString("Mp3File");
    if (AppState.Mp3File.isEmpty())
        AppState.Mp3File = QStringLiteral("file.mp3");
    AppState.Bitrate = ReadCatalogueDword("Bitrate");
    AppState.Priority = ReadCatalogueDword("Priority");
}

void LoadHotkeyCopies()
{
    AppState.hotSpeak = Low<std::uint16_t>(ReadCatalogueDword("hotSpeak"));
    AppState.hotSpeakBuf = Low<std::uint16_t>(ReadCatalogueDword("hotSpeakBuf"));
    AppState.hotSpeakAlien = Low<std::uint16_t>(ReadCatalogueDword("hotSpeakAlien"));
    AppState.hotStop = Low<std::uint16_t>(ReadCatalogueDword("hotStop"));
    AppState.hotHide = Low<std::uint16_t>(ReadCatalogueDword("hotHide"));
    AppState.hotShow = Low<std::uint16_t>(ReadCatalogueDword("hotShow"));
}

void LoadBarCopies()
{
    AppState.MediaBarVisible = Low<std::uint8_t>(ReadCatalogueDword("MediaBar")) != 0;
    AppState.ToolBarVisible = Low<std::uint8_t>(ReadCatalogueDword("ToolBar")) != 0;
    AppState.StatusBarVisible = Low<std::uint8_t>(ReadCatalogueDword("StatusBar")) != 0;
}

} // namespace

int RunOndravelix(int argc, char **argv)
{
    // Without a display the process can still hand its command line over or
    // print the help; only a full start needs the graphical application.
    std::unique_ptr<QCoreApplication> app;
    if (HaveDisplay())
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Ondravelix"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ONDRAVELIX_VERSION));
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const std::vector<CommandLineAction> commandLine = ParseCommandLine(arguments, QDir::currentPath());

    // 1. The running instance, when only one is wanted. Looking for it and
    // becoming it are one step: the lock is held until this start listens.
    std::unique_ptr<InstanceClient> running;
    InstanceLock firstLock;
    if (ReadCatalogueDword("OneProgram") == 1) {
        firstLock = InstanceLock::Acquire();
        running = InstanceClient::Connect();
        if (running)
            firstLock.Release();
    }

    // 2. First pass: everything acts in the running instance, or nowhere.
    const bool helpShown =
        ProcessCommandLine(commandLine, running ? RunningInstanceTarget(*running) : NoTarget());

    // 3. A running instance took over, or the help ended the start.
    if (running) {
        if (arguments.isEmpty())
            RunningInstanceTarget(*running)({CommandLineAction::Activate, 0, {}});
        return 0;
    }
    if (helpShown)
        return 0;

    if (!qobject_cast<QApplication *>(app.get())) {
        std::fprintf(stderr, "Ondravelix needs a graphical display (none found: DISPLAY is not set).\n");
        return 1;
    }
    QApplication::setQuitOnLastWindowClosed(false);
    QGuiApplication::setDesktopFileName(QStringLiteral("ondravelix"));

    // 5. The speech objects need no system-wide initialisation here.
    AppState.ComInitialized = true;

    // 7-8. The menu font; the editor's wrap setting.
    AppState.UiFont = QApplication::font("QMenu");
    AppState.RTFWordWrap = ReadCatalogueDword("RTFWordWrap");

    // 10. The windows.
    AppState.MainWindow = new TMainWindow;
    AppState.CurrentFile = NonameFile;
    if (!AppState.MainWindow->winId()) {
        StartupError(QStringLiteral("Невозможно создать основное окно программы."));
        return 1;
    }
    BuildMainMenu(AppState.MainWindow->menuBar());
    // 10.2-10.3. The status bar; the tool bar with EngineList and MediaBar's place.
    if (!CreateStatusBar()) {
        StartupError(QStringLiteral("Невозможно создать StatusBar."));
        return 1;
    }
    if (!CreateToolBar()) {
        StartupError(QStringLiteral("Невозможно создать ToolBar."));
        return 1;
    }
    // 10.4. The editor.
    if (!CreateEditor(AppState.MainWindow)) {
        StartupError(QStringLiteral("Невозможно создать окно RichEdit."));
        Shutdown();
        return 1;
    }
    ConnectEditor();
    // The parts the editor's creation refreshes: position, keyboard, insert, code page.
    UpdatePositionParts();
    UpdateKeyboardPart();
    UpdateInsertPart();
    SetStatusPart(4, CodePageLabel(AppState.CurrentEncoding));
    WatchKeyboardLayout(&UpdateKeyboardPart);

    // 13. The word-wrap check mark.
    CheckCommandItems(AppState.MainWindow->menuBar(), 29, AppState.RTFWordWrap == 0);

    // 14. The context and the tray menu.
    AppState.ContextMenu = BuildPopupMenu(ContextMenuLayout(), AppState.MainWindow);
    AppState.TrayMenu = BuildPopupMenu(TrayMenuLayout(), AppState.MainWindow);
    ConnectMenuStates();
    WatchClipboard();

    // 15. Speech: the engine list is wired, the stored mode selected; without
    // speech its controls go.
    ConnectEngineList(AppState.EngineListWindow);
    AppState.SpeechAvailable = SetUpSpeech();
    if (!AppState.SpeechAvailable)
        RemoveSpeechControls();

    // 17-21. Hotkeys, bars (each applied at once), the copies of settings, the process priority.
    LoadHotkeyCopies();
    LoadBarCopies();
    ShowBar(AppState.MediaBarVisible, 60, AppState.MediaBarHost);
    ShowBar(AppState.ToolBarVisible, 59, AppState.ToolBarWindow);
    ShowBar(AppState.StatusBarVisible, 61, AppState.StatusBarWindow);
    LoadSettingsCopies();
    ApplyProcessPriority(AppState.Priority);

    // 22. The voice sliders from their settings, applied whatever step 15 gave.
    ApplyStoredVoicePositions();

    // 23. The window placement.
    RestoreWindowPlacement(*AppState.MainWindow, AppState.SaveWindowsPos);

    // 24-25. The stopwatch; the recorder of "Mp3Buffer" KB in 4 blocks.
    CreateRecordingObjects();

    // From here a second start finds this instance; whoever finds it may also
    // end it with a signal, so the signals are caught first.
    CloseOnTerminationSignals();
    InstanceServer instance(HandleInstanceMessage);
    instance.Listen();
    firstLock.Release();

    // 26. Second pass, from inside the event loop so that "-exit" can end it.
    QTimer::singleShot(0, app.get(), [&commandLine] { ProcessCommandLine(commandLine, ThisInstanceTarget()); });

    // 27. The event loop, with the idle update whenever the queue runs empty.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &IdleUpdate);
    const int rc = QApplication::exec();
    delete AppState.MainWindow;
    AppState.MainWindow = nullptr;
    return rc;
}
