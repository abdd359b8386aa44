// Without a sound server the speech set-up fails at once, never hangs, and
// never starts a server of its own.
#include "support/TestHome.h"
#include "support/TestUiHost.h"
#include "core/AppState.h"
#include "speech/AudioDestination.h"
#include "reading/EngineSelection.h"
#include "reading/VoiceControls.h"
#include "speech/SpeechObjects.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

class TestNoSound : public QObject {
    Q_OBJECT
private slots:
    void setUpFailsFast()
    {
        ResetTestHome();
        QTemporaryDir dir;
        qputenv("PULSE_SERVER", ("unix:" + dir.filePath("none")).toUtf8());
        SpeechObjects speech;
        VoiceControls voice(speech);
        TestUiHost host;
        EngineSelection engines(speech, voice, host, [] { return std::unique_ptr<ITTSNotifySink>(); });
        QElapsedTimer t;
        t.start();
        QVERIFY(!engines.SetUpSpeech());
        // Refused at once, not given up after the connection's 2 s wait; the
        // slack is for a loaded machine.
        QVERIFY2(t.elapsed() < 1500, qPrintable(QString::number(t.elapsed())));
        QVERIFY(!speech.Audio && !speech.Engine);
        QVERIFY(!QFile::exists(dir.filePath("none")));
    }

    void aServerThatNeverAnswersTimesOut()
    {
        QTemporaryDir dir;
        QLocalServer silent;
        QVERIFY(silent.listen(dir.filePath("native")));
        qputenv("PULSE_SERVER", ("unix:" + dir.filePath("native")).toUtf8());
        QElapsedTimer t;
        t.start();
        QVERIFY(!AudioDestination::Connect(300));
        QVERIFY2(t.elapsed() >= 250 && t.elapsed() < 1500, qPrintable(QString::number(t.elapsed())));
    }
};

QTEST_MAIN(TestNoSound)
#include "tst_nosound.moc"
