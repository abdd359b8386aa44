// The tray icon, the window's states and the compact panel through the real
// main window, on an X server of the test's own with a window manager and a
// notification area.
#include "core/AppState.h"
#include "core/MainThread.h"
#include "core/Settings.h"
#include "core/SettingsStore.h"
#include "editor/EditorControl.h"
#include "encodings/CodePages.h"
#include "shell/CompactPanel.h"
#include "shell/CompactPanelButton.h"
#include "shell/MainWindowProc.h"
#include "shell/TrayIcon.h"
#include "shell/WindowPlacement.h"
#include "support/Desktop.h"
#include "support/ProgramProcess.h"
#include "support/SpeakingWindow.h"
#include "support/TestHome.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

namespace {

QByteArray W(const QString &text)
{
    return UnicodeToWin1251(text);
}

// A stored placement that start-up uses, with the given show command.
void StorePlacement(std::uint32_t showCmd)
{
    WindowPlacement p;
    p.normal = QRect(60, 80, 640, 480);
    WriteSettingBlock(QStringLiteral("WindowPos"), EncodeWindowPlacement(p));
    Set<Setting::SaveWindowsPos>(1);
    Set<Setting::ShowWindow>(showCmd);
}

} // namespace

class TestWindowTray : public QObject {
    Q_OBJECT

    WindowManager manager_;
    TrayHost tray_;
    std::unique_ptr<TestWindow> window_;
    RecordingEngine *engine_ = nullptr;
    QList<Command> sent_;

    // The stored "ShowWindow" stays as it was set before.
    static constexpr std::uint32_t Untouched = 77;

    // A fresh user with the given settings, and the window through start-up
    // with a document to read. Every command sent is kept, then carried out.
    bool Start(const std::function<void()> &settings = {})
    {
        ResetTestHome();
        AppState = AppStateRecord{};
        sent_.clear();
        if (settings)
            settings();
        window_ = StartSpeakingWindow();
        engine_ = window_ ? RecordingEngineOf(*window_) : nullptr;
        if (!engine_ || !AppState.SpeechAvailable)
            return false;
        SetCommandHandler([this](Command c) {
            sent_ << c;
            window_->Dispatcher()->Dispatch(c);
        });
        window_->Editor()->SetPlainBytes(W(QStringLiteral("Да. Нет. Это длинное предложение.")), Win1251);
        return true;
    }

    bool DoubleClickTheIcon()
    {
        const QPoint at = TrayHost::SettledIconCentre();
        return !at.isNull() && ClickAt(at, 1, 2);
    }

    // The middle of the window's title bar, drawn by the window manager.
    QPoint TitleBar() const
    {
        const QRect frame = window_->frameGeometry();
        return {frame.center().x(), frame.top() + (window_->geometry().top() - frame.top()) / 2};
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(manager_.Start());
        QVERIFY(tray_.Start());
    }
    void cleanup()
    {
        SetCommandHandler({});
        window_.reset();
        engine_ = nullptr;
        AppState = AppStateRecord{};
        if (!tray_.Running())
            QVERIFY(tray_.Start());
    }

    // A double click stops a clipboard reading, does nothing during a
    // document reading, and otherwise reads the clipboard.
    void doubleClickTheIcon_data()
    {
        QTest::addColumn<Command>("before");
        QTest::addColumn<Command>("sent");
        QTest::addColumn<bool>("speaking");
        QTest::addColumn<int>("texts");
        QTest::newRow("idle: read the clipboard") << Command::None << Command::ReadClipboard << true << 1;
        QTest::newRow("clipboard reading: stop") << Command::ReadClipboard << Command::StopReading << false << 1;
        QTest::newRow("document reading: nothing") << Command::ReadDocument << Command::ReadClipboard << true << 1;
    }
    void doubleClickTheIcon()
    {
        QFETCH(Command, before);
        QFETCH(Command, sent);
        QFETCH(bool, speaking);
        QFETCH(int, texts);
        QVERIFY(Start());
        QGuiApplication::clipboard()->setText(QStringLiteral("Текст из буфера"));
        if (before != Command::None)
            Send(before);
        const bool documentReading = before == Command::ReadDocument;
        window_->AddTrayIcon();
        sent_.clear();
        QVERIFY(DoubleClickTheIcon());
        QTRY_COMPARE(sent_, QList<Command>{sent});
        QCOMPARE(AppState.Speaking, speaking);
        QCOMPARE(engine_->texts.size(), texts);
        QCOMPARE(engine_->texts.last(), documentReading ? W(QStringLiteral("Да. Нет.")) : W(QStringLiteral("Текст из буфера")));
        QCOMPARE(AppState.ReadingClipboard, !documentReading && speaking);
        QCOMPARE(engine_->resets, sent == Command::StopReading ? 1 : 0);
    }

    void startHiddenWithOnlyTheIcon()
    {
        QVERIFY(Start([] { StorePlacement(0); }));
        QVERIFY(!window_->isVisible());
        QVERIFY(window_->Tray()->IsShown());
        QTRY_VERIFY(TrayHost::IconWindow());
        QCOMPARE(Get<Setting::ShowWindow>(), 0u);
    }

    // The program itself: hidden with nothing to hold its icon would leave no
    // way back, so it shows its window.
    void startHiddenWithoutANotificationArea()
    {
        QVERIFY(tray_.StopAndWait());
        ResetTestHome();
        StorePlacement(0);
        QProcess program;
        StartProgram(program);
        QVERIFY(program.waitForStarted());
        QVERIFY2(!VisibleWindowsOf(program.processId()).isEmpty(), "the program shows no window");
        program.terminate();
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 0);
    }

    // The window manager's minimize goes into the tray with MinimizeToTray;
    // "Показать окно" in the icon's menu brings the window back.
    void minimizeIntoTheTrayAndShowFromItsMenu()
    {
        QVERIFY(Start([] { Set<Setting::MinimizeToTray>(1); }));
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        const WId id = window_->winId();
        QVERIFY(RunTool(QStringLiteral("xdotool"), {"windowminimize", QString::number(id)}));
        QTRY_VERIFY(!window_->isVisible());
        QCOMPARE(Get<Setting::ShowWindow>(), 0u);
        QVERIFY(window_->Tray()->IsShown());
        QTRY_COMPARE(WindowManagerState(id), QStringLiteral("Withdrawn"));

        const QPoint icon = TrayHost::SettledIconCentre();
        QVERIFY(!icon.isNull());
        QVERIFY(ClickAt(icon, 3, 1));
        QMenu *menu = window_->TrayMenu();
        QTRY_VERIFY(menu->isVisible());
        QAction *show = menu->actions().first();
        QCOMPARE(show->text(), QStringLiteral("Показать окно"));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(show).center());
        QTRY_VERIFY(window_->isVisible());
        QCOMPARE(sent_, QList<Command>{Command::ShowWindow});
        QCOMPARE(Get<Setting::ShowWindow>(), 5u);
        QTRY_COMPARE(WindowManagerState(id), QStringLiteral("Normal"));
        QVERIFY(!window_->isMinimized());
        QVERIFY(!window_->Tray()->IsShown());
        QTRY_VERIFY(!TrayHost::IconWindow());
    }

    // Maximized and restored with the title bar's double click.
    void theWindowManagersMaximizeAndRestore()
    {
        QVERIFY(Start());
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        Set<Setting::ShowWindow>(Untouched);
        QVERIFY(ClickAt(TitleBar(), 1, 2));
        QTRY_VERIFY(window_->isMaximized());
        QTRY_COMPARE(Get<Setting::ShowWindow>(), 3u);
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        QVERIFY(ClickAt(TitleBar(), 1, 2));
        QTRY_VERIFY(!window_->isMaximized());
        QTRY_COMPARE(Get<Setting::ShowWindow>(), 9u);
        // Minimized without MinimizeToTray nothing is written; back, 9.
        Set<Setting::ShowWindow>(Untouched);
        QVERIFY(RunTool(QStringLiteral("xdotool"), {"windowminimize", QString::number(window_->winId())}));
        QTRY_VERIFY(window_->isMinimized());
        QTest::qWait(200);
        QCOMPARE(Get<Setting::ShowWindow>(), Untouched);
        QVERIFY(!window_->Tray()->IsShown());
        window_->showNormal();
        QTRY_COMPARE(Get<Setting::ShowWindow>(), 9u);
    }

    // The panel stands in for the window: its buttons send 16, 17, 18 and 35,
    // Esc brings the window back and writes nothing.
    void thePanelStandsInForTheWindow()
    {
        QVERIFY(Start());
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QGuiApplication::clipboard()->setText(QStringLiteral("Текст из буфера"));
        Set<Setting::ShowWindow>(Untouched);
        CompactPanelButton *button = window_->PanelButton();
        QCOMPARE(window_->menuBar()->cornerWidget(Qt::TopRightCorner), button);
        QTest::mouseClick(button, Qt::LeftButton);
        CompactPanel *panel = window_->Panel();
        QVERIFY(panel);
        QVERIFY(!panel->parentWidget());
        QVERIFY(QTest::qWaitForWindowActive(panel));
        QVERIFY(!window_->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), panel->Button(0));

        QTest::mouseClick(panel->Button(0), Qt::LeftButton);
        QTRY_COMPARE(engine_->texts.size(), 1);
        QVERIFY(AppState.Speaking && !AppState.ReadingClipboard);
        QTest::mouseClick(panel->Button(2), Qt::LeftButton);
        QVERIFY(!AppState.Speaking);
        QTest::mouseClick(panel->Button(1), Qt::LeftButton);
        QCOMPARE(engine_->texts.last(), W(QStringLiteral("Текст из буфера")));
        QVERIFY(AppState.ReadingClipboard);
        QTest::mouseClick(panel->Button(2), Qt::LeftButton);
        QTest::mouseClick(panel->Button(3), Qt::LeftButton, Qt::ControlModifier);
        QCOMPARE(sent_, (QList<Command>{Command::ReadDocument, Command::StopReading, Command::ReadClipboard,
                                        Command::StopReading, Command::StartRecording}));

        QTest::keyClick(panel, Qt::Key_Escape);
        QVERIFY(!panel->isVisible());
        QTRY_VERIFY(window_->isVisible());
        QCOMPARE(Get<Setting::ShowWindow>(), Untouched);
        QCOMPARE(sent_.size(), 5);

        // And again, as often as the user likes.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowActive(window_->Panel()));
        QVERIFY(!window_->isVisible());
        QVERIFY(window_->Panel()->close());
        QTRY_VERIFY(window_->isVisible());
    }
};

QTEST_MAIN(TestWindowTray)
#include "tst_windowtray.moc"
