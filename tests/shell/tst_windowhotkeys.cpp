// The global hotkeys through the real main window, on an X server of the
// test's own with a window manager, while another program has the focus.
#include "core/AppState.h"
#include "core/MainThread.h"
#include "core/Settings.h"
#include "editor/EditorControl.h"
#include "encodings/CodePages.h"
#include "shell/CompactPanel.h"
#include "shell/CompactPanelButton.h"
#include "shell/TrayIcon.h"
#include "support/Desktop.h"
#include "support/ProgramProcess.h"
#include "support/SpeakingWindow.h"
#include "support/TestHome.h"

#include <QApplication>
#include <QClipboard>
#include <QtTest>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint32_t F9 = 120, F10 = 121, F11 = 122, F12 = 123, CtrlF5 = 628, CtrlF6 = 629;

QByteArray W(const QString &text)
{
    return UnicodeToWin1251(text);
}

// Another X client that owns the primary selection, as a program does whose
// text the user has selected. It prints "selected" once it owns it.
int OwnSelection(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QGuiApplication::clipboard()->setText(QString::fromUtf8(argv[2]), QClipboard::Selection);
    std::printf("selected\n");
    std::fflush(stdout);
    return app.exec();
}

} // namespace

class TestWindowHotkeys : public QObject {
    Q_OBJECT

    WindowManager manager_;
    OtherProgram other_;
    std::unique_ptr<TestWindow> window_;
    RecordingEngine *engine_ = nullptr;

    // A fresh user with the given settings, and the window through start-up
    // with a document to read; then the other program gets the focus back.
    bool Start(const std::function<void()> &settings = {})
    {
        ResetTestHome();
        AppState = AppStateRecord{};
        if (settings)
            settings();
        window_ = StartSpeakingWindow();
        engine_ = window_ ? RecordingEngineOf(*window_) : nullptr;
        if (!engine_ || !AppState.SpeechAvailable)
            return false;
        window_->Editor()->SetPlainBytes(W(QStringLiteral("Да. Нет. Это длинное предложение.")), Win1251);
        if (!QTest::qWaitForWindowExposed(window_.get()))
            return false;
        // The window manager gives a new window the focus; once it has, the
        // other program takes it back.
        [[maybe_unused]] const bool activated = QTest::qWaitForWindowActive(window_.get(), 3000);
        return OtherProgram::Focus() && QTest::qWaitFor([this] { return !window_->isActiveWindow(); });
    }

    // The stored "ShowWindow" stays as it was set before.
    static constexpr std::uint32_t Untouched = 77;

    // A key press that does nothing here leaves the engine unused.
    void ExpectNoReading(const QString &keys)
    {
        const qsizetype before = engine_->texts.size();
        QVERIFY(PressKeys(keys));
        // A hotkey that does arrive is acted on well within this time.
        QTest::qWait(300);
        QCOMPARE(engine_->texts.size(), before);
        QVERIFY(!AppState.Speaking);
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(manager_.Start());
        QVERIFY(other_.Start());
    }
    void cleanup()
    {
        window_.reset();
        engine_ = nullptr;
        AppState = AppStateRecord{};
    }

    void readAndStopWhileAnotherProgramHasTheFocus()
    {
        QVERIFY(Start());
        QVERIFY(PressKeys(QStringLiteral("F11")));
        QTRY_COMPARE(engine_->texts.size(), 1);
        QCOMPARE(engine_->texts.first(), W(QStringLiteral("Да. Нет.")));
        QVERIFY(AppState.Speaking);
        QVERIFY(PressKeys(QStringLiteral("F12")));
        QTRY_VERIFY(!AppState.Speaking);
        QCOMPARE(engine_->resets, 1);
        // The other program kept the focus throughout.
        QVERIFY(!window_->isActiveWindow());
    }

    void hideIntoTheTrayAndComeBack()
    {
        TrayHost tray;
        QVERIFY(tray.Start());
        QVERIFY(Start([] { Set<Setting::MinimizeToTray>(1); }));
        const WId id = window_->winId();

        QVERIFY(PressKeys(QStringLiteral("ctrl+F5")));
        QTRY_VERIFY(!window_->isVisible());
        QCOMPARE(Get<Setting::ShowWindow>(), 0u);
        QVERIFY(window_->Tray()->IsShown());
        QTRY_VERIFY(TrayHost::IconWindow());
        QTRY_COMPARE(WindowManagerState(id), QStringLiteral("Withdrawn"));

        QVERIFY(PressKeys(QStringLiteral("ctrl+F6")));
        QTRY_VERIFY(window_->isVisible());
        QCOMPARE(Get<Setting::ShowWindow>(), 5u);
        QVERIFY(!window_->Tray()->IsShown());
        QTRY_VERIFY(!TrayHost::IconWindow());
        QTRY_COMPARE(WindowManagerState(id), QStringLiteral("Normal"));
        QTRY_VERIFY(window_->isActiveWindow());

        // Shown already, it is shown again and brought to the front.
        QVERIFY(OtherProgram::Focus());
        QTRY_VERIFY(!window_->isActiveWindow());
        Set<Setting::ShowWindow>(Untouched);
        QVERIFY(PressKeys(QStringLiteral("ctrl+F6")));
        QTRY_COMPARE(Get<Setting::ShowWindow>(), 5u);
        QTRY_VERIFY(window_->isActiveWindow());
    }

    // A normal minimize writes nothing; without a notification area the
    // window would be lost in one, so it is minimized normally too.
    void minimizeNormally_data()
    {
        QTest::addColumn<bool>("minimizeToTray");
        QTest::addColumn<bool>("trayHost");
        QTest::newRow("MinimizeToTray off") << false << true;
        QTest::newRow("no notification area") << true << false;
    }
    void minimizeNormally()
    {
        QFETCH(bool, minimizeToTray);
        QFETCH(bool, trayHost);
        TrayHost tray;
        if (trayHost)
            QVERIFY(tray.Start());
        QVERIFY(Start([minimizeToTray] { Set<Setting::MinimizeToTray>(minimizeToTray ? 1 : 0); }));
        Set<Setting::ShowWindow>(Untouched);

        QVERIFY(PressKeys(QStringLiteral("ctrl+F5")));
        QTRY_COMPARE(WindowManagerState(window_->winId()), QStringLiteral("Iconic"));
        QVERIFY(window_->isMinimized());
        QVERIFY(!window_->Tray()->IsShown());
        QCOMPARE(Get<Setting::ShowWindow>(), Untouched);

        // Back with command 28, restored.
        QVERIFY(PressKeys(QStringLiteral("ctrl+F6")));
        QTRY_COMPARE(WindowManagerState(window_->winId()), QStringLiteral("Normal"));
        QTRY_VERIFY(!window_->isMinimized());
        QCOMPARE(Get<Setting::ShowWindow>(), minimizeToTray ? 5u : 9u);
    }

    void aSecondInstanceCannotTakeTheHotkeys()
    {
        QVERIFY(Start([] { Set<Setting::OneProgram>(0); }));
        QProcess second;
        StartProgram(second);
        QVERIFY(second.waitForStarted());
        // Its window shows after it has tried to register its hotkeys.
        QVERIFY2(!VisibleWindowsOf(second.processId()).isEmpty(), "the second instance shows no window");
        QVERIFY(OtherProgram::Focus());

        QVERIFY(PressKeys(QStringLiteral("F11")));
        QTRY_COMPARE(engine_->texts.size(), 1);
        QVERIFY(PressKeys(QStringLiteral("F12")));
        QTRY_VERIFY(!AppState.Speaking);
        QCOMPARE(second.state(), QProcess::Running);

        second.terminate();
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 0);
    }

    // Hotkey 997 reads the text selected in another program, like the clipboard.
    void readTheTextSelectedElsewhere_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("text");
        QTest::newRow("selected text") << true << QStringLiteral("Выделено в другой программе");
        QTest::newRow("an empty selection") << true << QString();
        QTest::newRow("nothing selected") << false << QString();
    }
    void readTheTextSelectedElsewhere()
    {
        QFETCH(bool, selected);
        QFETCH(QString, text);
        QVERIFY(Start([] { Set<Setting::hotSpeakAlien>(F9); }));
        QProcess owner;
        if (selected) {
            owner.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--select"), text});
            QVERIFY(owner.waitForStarted() && owner.waitForReadyRead(10000));
            QCOMPARE(owner.readLine().trimmed(), QByteArray("selected"));
        }
        QVERIFY(PressKeys(QStringLiteral("F9")));
        if (!text.isEmpty()) {
            QTRY_COMPARE(engine_->texts.size(), 1);
            QCOMPARE(engine_->texts.first(), W(text));
            QVERIFY(AppState.ReadingClipboard);
            // Pressed again during that reading: nothing more.
            QVERIFY(PressKeys(QStringLiteral("F9")));
            QTest::qWait(300);
            QCOMPARE(engine_->texts.size(), 1);
        } else {
            QTest::qWait(500);
            QVERIFY(engine_->texts.isEmpty());
            QVERIFY(!AppState.Speaking);
        }
        owner.kill();
        owner.waitForFinished();
    }

    void hotkeysActWhileThePanelIsUp()
    {
        QVERIFY(Start());
        QTest::mouseClick(window_->PanelButton(), Qt::LeftButton);
        QTRY_VERIFY(window_->Panel() && window_->Panel()->isVisible());
        QVERIFY(!window_->isVisible());
        QVERIFY(OtherProgram::Focus());

        QVERIFY(PressKeys(QStringLiteral("F11")));
        QTRY_COMPARE(engine_->texts.size(), 1);
        // The engine's notifications carry the reading on.
        engine_->TriggerAudioStart();
        engine_->TriggerAudioStop();
        QTRY_COMPARE(engine_->texts.size(), 2);
        QVERIFY(PressKeys(QStringLiteral("F12")));
        QTRY_VERIFY(!AppState.Speaking);
        // Hotkey 999 shows the window beside the panel.
        QVERIFY(PressKeys(QStringLiteral("ctrl+F6")));
        QTRY_VERIFY(window_->isVisible());
        QVERIFY(window_->Panel()->isVisible());
    }

    // While the options dialog is open the keys are free; it then applies
    // the values it shows.
    void suspendedAndApplied()
    {
        QVERIFY(Start());
        window_->SuspendHotkeys();
        ExpectNoReading(QStringLiteral("F11"));
        window_->ApplyHotkeys({F10, F12, 0, 0, CtrlF5, CtrlF6});
        QCOMPARE(AppState.hotSpeak, std::uint16_t(F10));
        ExpectNoReading(QStringLiteral("F11"));
        QVERIFY(PressKeys(QStringLiteral("F10")));
        QTRY_COMPARE(engine_->texts.size(), 1);
        QVERIFY(PressKeys(QStringLiteral("F12")));
        QTRY_VERIFY(!AppState.Speaking);
    }

    // At exit the keys go back to the system and the icon goes.
    void shutdownLetsGo()
    {
        TrayHost tray;
        QVERIFY(tray.Start());
        QVERIFY(Start());
        window_->AddTrayIcon();
        QTRY_VERIFY(TrayHost::IconWindow());
        window_->Destroy();
        QVERIFY(!window_->Hotkeys());
        QVERIFY(!window_->Tray());
        QTRY_VERIFY(!TrayHost::IconWindow());
        // F11 is free for another program again.
        GlobalHotkeys other([](int) {});
        other.RegisterHotkeys({F11, 0, 0, 0, 0, 0});
        QVERIFY(other.IsRegistered(HotkeySpeak));
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--select") == 0)
        return OwnSelection(argc, argv);
    QApplication app(argc, argv);
    TestWindowHotkeys test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowhotkeys.moc"
