// Command 35 against a real recorder on the private sound server.
#include "shell/StatusBar.h"
#include "reading/RecordingControl.h"
#include "core/AppState.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowProc.h"
#include "core/SettingsStore.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TestRecordCommand : public QObject {
    Q_OBJECT
    QString mp3;

private slots:
    void init()
    {
        ResetTestHome();
        AppState = AppStateRecord{};
        AppState.MainWindow = new TMainWindow;
        QVERIFY(CreateStatusBar());
        AppState.CurrentFile = NonameFile;
        mp3 = TestHome() + QStringLiteral("/out/record.mp3");
        QDir().mkpath(TestHome() + QStringLiteral("/out"));
        QFile::remove(mp3);
        AppState.Mp3File = mp3;
        WriteSettingDword(QStringLiteral("Mp3Buffer"), 16);
        CreateRecordingObjects();
        AppState.MainWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(AppState.MainWindow));
    }
    void cleanup()
    {
        QTest::keyRelease(AppState.MainWindow->windowHandle(), Qt::Key_Control);
        if (AppState.Recording)
            StopRecording();
        FreeRecordingObjects();
        delete AppState.MainWindow;
        AppState = AppStateRecord{};
    }

    void withoutCtrlNothingIsRecorded()
    {
        AppState.SpeechAvailable = true;
        MainWindowProc(35);
        QTest::qWait(200);
        QVERIFY(!AppState.Recording);
        QVERIFY(!QFile::exists(mp3));
    }

    void withCtrlButNoSpeechNothingIsRecorded()
    {
        QTest::keyPress(AppState.MainWindow->windowHandle(), Qt::Key_Control, Qt::ControlModifier);
        QVERIFY(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier);
        MainWindowProc(35);
        QTest::qWait(200);
        QVERIFY(!AppState.Recording);
        QVERIFY(!QFile::exists(mp3));
    }

    void withCtrlAndSpeechARecordingStarts()
    {
        AppState.SpeechAvailable = true;
        QTest::keyPress(AppState.MainWindow->windowHandle(), Qt::Key_Control, Qt::ControlModifier);
        MainWindowProc(35);
        QTRY_VERIFY(AppState.Recording);
        QTRY_VERIFY(QFile::exists(mp3));
    }
};

QTEST_MAIN(TestRecordCommand)
#include "tst_recordcommand.moc"
