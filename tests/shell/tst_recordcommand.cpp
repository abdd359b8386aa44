// Command 35 against a real recorder on the private sound server.
#include "core/AppState.h"
#include "core/MainThread.h"
#include "core/SettingsStore.h"
#include "reading/RecordingControl.h"
#include "support/TestHome.h"
#include "support/TestWindow.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TestRecordCommand : public QObject {
    Q_OBJECT
    QString mp3;
    TestWindow *window = nullptr;

private slots:
    void init()
    {
        ResetTestHome();
        AppState = AppStateRecord{};
        mp3 = TestHome() + QStringLiteral("/out/record.mp3");
        QDir().mkpath(TestHome() + QStringLiteral("/out"));
        QFile::remove(mp3);
        WriteSettingDword(QStringLiteral("Mp3Buffer"), 16);
        // The windows and the recorder as start-up makes them; no speech.
        window = new TestWindow;
        QVERIFY(window->CreateWindows());
        window->ApplyStartupSettings();
        AppState.Mp3File = mp3;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    void cleanup()
    {
        QTest::keyRelease(window->windowHandle(), Qt::Key_Control);
        if (AppState.Recording)
            window->Recording()->StopRecording();
        delete window;
        window = nullptr;
        AppState = AppStateRecord{};
    }

    void withoutCtrlNothingIsRecorded()
    {
        AppState.SpeechAvailable = true;
        Send(Command::StartRecording);
        QTest::qWait(200);
        QVERIFY(!AppState.Recording);
        QVERIFY(!QFile::exists(mp3));
    }

    void withCtrlButNoSpeechNothingIsRecorded()
    {
        QTest::keyPress(window->windowHandle(), Qt::Key_Control, Qt::ControlModifier);
        QVERIFY(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier);
        Send(Command::StartRecording);
        QTest::qWait(200);
        QVERIFY(!AppState.Recording);
        QVERIFY(!QFile::exists(mp3));
    }

    void withCtrlAndSpeechARecordingStarts()
    {
        AppState.SpeechAvailable = true;
        QTest::keyPress(window->windowHandle(), Qt::Key_Control, Qt::ControlModifier);
        Send(Command::StartRecording);
        QTRY_VERIFY(AppState.Recording);
        QTRY_VERIFY(QFile::exists(mp3));
    }
};

QTEST_MAIN(TestRecordCommand)
#include "tst_recordcommand.moc"
