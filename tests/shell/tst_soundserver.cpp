// Losing the sound server, in the real window: a reading or a recording it
// cuts off ends with the window's status bar saying why, and the next reading
// or recording after the server is back is heard. The private sound server of
// the test is killed outright, as a crash would, and started again.
#include "core/AppState.h"
#include "core/MainThread.h"
#include "core/SettingsStore.h"
#include "editor/EditorControl.h"
#include "encodings/CodePages.h"
#include "reading/RecordingControl.h"
#include "recording/Mp3Writer.h"
#include "speech/SpeechObjects.h"
#include "speech/SpeechVolume.h"
#include "support/MonitorCapture.h"
#include "support/Mp3Probe.h"
#include "support/SoundServer.h"
#include "support/TestHome.h"
#include "support/TestWindow.h"

#include <QDir>
#include <QtTest>

namespace {

QString LongText()
{
    QString text;
    for (int i = 0; i < 20; ++i)
        text += QStringLiteral("Это длинный текст, который читается долго и нигде не кончается. ");
    return text;
}

const QString ThreeSentences = QStringLiteral(
    "Первое предложение этого текста. Второе предложение чуть длиннее первого. "
    "И третье, последнее предложение.");

} // namespace

class TestSoundServer : public QObject {
    Q_OBJECT
    TestWindow *window_ = nullptr;
    QString dir_;

    QString Activity() const { return window_->StatusPartText(StatusPart::Activity); }
    void SetText(const QString &text) { window_->Editor()->SetPlainBytes(UnicodeToWin1251(text), Win1251); }
    // Command 35 as the user gives it: with Ctrl held.
    void StartRecording()
    {
        QTest::keyPress(window_->windowHandle(), Qt::Key_Control, Qt::ControlModifier);
        Send(Command::StartRecording);
        QTest::keyRelease(window_->windowHandle(), Qt::Key_Control);
    }

private slots:
    void init()
    {
        ResetTestHome();
        AppState = AppStateRecord{};
        dir_ = TestHome() + QStringLiteral("/out");
        QDir().mkpath(dir_);
        WriteSettingDword(QStringLiteral("Mp3Buffer"), 16);
        WriteSettingString(QStringLiteral("Mp3File"), dir_ + QStringLiteral("/reading.mp3"));
        window_ = new TestWindow;
        QVERIFY(window_->CreateWindows());
        window_->SetUpSpeech();
        window_->ApplyStartupSettings();
        QVERIFY2(AppState.SpeechAvailable, "no speech: run under scripts/with-pulse");
        SetSpeechVolume(255);
        window_->Speech().EngineAttributes->SpeedSet(255);   // fastest: a short test
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
    }
    void cleanup()
    {
        // A server a failed case left dead is started again for the next one.
        StartSoundServer();
        window_->Destroy();
        delete window_;
        window_ = nullptr;
        AppState = AppStateRecord{};
    }

    void aReadingCutOffSaysSoAndTheNextIsHeard()
    {
        SetText(LongText());
        Send(Command::ReadDocument);
        QTRY_VERIFY(Activity().startsWith(QStringLiteral(" Читает:  ")));
        QTest::qWait(500);
        QVERIFY(KillSoundServer());
        QTRY_VERIFY_WITH_TIMEOUT(!AppState.Speaking, 5000);
        QCOMPARE(Activity(), QStringLiteral(" Звуковой сервер недоступен"));
        QVERIFY(!window_->Editor()->IsReadOnly());

        QVERIFY(StartSoundServer());
        MonitorCapture capture;
        QVERIFY(capture.Start());
        QTest::qWait(100);
        Send(Command::ReadDocument);
        QTRY_VERIFY(Activity().startsWith(QStringLiteral(" Читает:  ")));
        QTest::qWait(1000);
        QVERIFY(AppState.Speaking);
        Send(Command::StopReading);
        const auto samples = capture.Stop();
        QVERIFY2(MonitorCapture::Rms(samples) > 100, qPrintable(QString::number(MonitorCapture::Rms(samples))));
        QTRY_COMPARE(Activity(), QString());
    }

    void aRecordingCutOffSaysSoAndTheNextHoldsSound()
    {
        SetText(LongText());
        StartRecording();
        QVERIFY(AppState.Recording);
        QVERIFY(AppState.Speaking);
        QTRY_VERIFY(window_->Recording()->Recorder()->DoneCount > 3);
        QVERIFY(KillSoundServer());
        QTRY_VERIFY_WITH_TIMEOUT(!AppState.Recording, 5000);
        QVERIFY(!AppState.Speaking);
        QTRY_COMPARE(Activity(), QStringLiteral(" Запись прервана: звуковой сервер недоступен"));
        const QString mp3 = dir_ + QStringLiteral("/reading.mp3");
        const DecodedPcm cut = DecodeMp3(mp3, dir_ + QStringLiteral("/cut.wav"));
        QVERIFY2(cut.ok, qPrintable(cut.error));

        QVERIFY(StartSoundServer());
        SetText(ThreeSentences);
        StartRecording();
        QVERIFY(AppState.Recording);
        QVERIFY(QTest::qWaitFor([] { return !AppState.Recording; }, 30000));
        QTRY_COMPARE(Activity(), QString());
        const DecodedPcm again = DecodeMp3(mp3, dir_ + QStringLiteral("/again.wav"));
        QVERIFY2(again.ok, qPrintable(again.error));
        QVERIFY2(LoudSeconds(again) > 1.0, qPrintable(QString::number(LoudSeconds(again))));
    }
};

QTEST_MAIN(TestSoundServer)
#include "tst_soundserver.moc"
