// A whole reading through the embedded engine on the private sound server:
// the portions follow one another on the engine's AudioStop and the reading
// ends by itself.
#include "support/MonitorCapture.h"
#include "support/SoundServer.h"
#include "support/TestHome.h"

#include "editor/EditorControl.h"
#include "editor/EditorSetup.h"
#include "shell/StatusBar.h"
#include "encodings/CodePages.h"
#include "core/AppState.h"
#include "reading/EngineSelection.h"
#include "reading/ReadingAloud.h"
#include "reading/ReadingStatus.h"
#include "speech/SpeechObjects.h"
#include "speech/SpeechVolume.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

class TstReadAloud : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        ResetTestHome();
        AppState = AppStateRecord();
        AppState.CurrentFile = NonameFile;
        AppState.RTFWordWrap = 0x00100080;
        AppState.SpeakColor = 0xFF0000;
        AppState.Delta = 7;
        AppState.ComInitialized = true;
        window_ = std::make_unique<QWidget>();
        AppState.EngineListWindow = new QComboBox(window_.get());
        AppState.StatusBarWindow = new TStatusBar(window_.get());
        QVERIFY(CreateEditor(window_.get()));
        QVERIFY2(SetUpSpeech(), "no speech: run under scripts/with-pulse");
        AppState.SpeechAvailable = true;
        SetSpeechVolume(255);
    }

    void cleanup()
    {
        ReleaseSpeech();
        delete AppState.EditorWindow;
        AppState.EngineListWindow = nullptr;
        AppState.StatusBarWindow = nullptr;
        AppState.EditorWindow = nullptr;
        window_.reset();
    }

    void readsToTheEnd()
    {
        SpeechObjects.EngineAttributes->SpeedSet(255);   // fastest: a short test

        const QString text = QStringLiteral(
            "Первое предложение этого текста. Второе предложение чуть длиннее первого. "
            "И третье, последнее предложение.");
        AppState.EditorWindow->SetPlainBytes(UnicodeToWin1251(text), Win1251);

        MonitorCapture capture;
        QVERIFY(capture.Start());
        QTest::qWait(200);

        // What the reading shows over time.
        QList<PortionRange> shown;
        bool statusSeen = false;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            if (shown.isEmpty() || shown.last().start != LastPortion.start)
                if (AppState.Speaking)
                    shown << LastPortion;
            statusSeen |= StatusPart(6).startsWith(QStringLiteral(" Читает:  "));
        });
        sampler.start(5);

        QElapsedTimer clock;
        clock.start();
        StartReading();
        QVERIFY(AppState.Speaking);
        QVERIFY(QTest::qWaitFor([] { return !AppState.Speaking; }, 30000));
        const qint64 took = clock.elapsed();
        sampler.stop();
        QTest::qWait(200);
        const auto samples = capture.Stop();

        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0].start, 0);
        QCOMPARE(shown[1].start, 32);
        QCOMPARE(shown[2].end, qsizetype(text.size()));
        QVERIFY(statusSeen);
        QVERIFY(!AppState.EditorWindow->IsReadOnly());
        QTRY_COMPARE(StatusPart(6), QString());
        // Three sentences take a while to say even at the fastest speed.
        QVERIFY2(took > 1000, qPrintable(QString::number(took)));
        QVERIFY(MonitorCapture::Rms(samples, 0, samples.size()) > 100);
    }

    // Speed raised while the first portion plays: that portion goes on fast
    // to its end, the highlight stays on it until then and moves forward only.
    void speedChangeMidPortion()
    {
        SpeechObjects.EngineAttributes->SpeedSet(0);
        const QString first = QStringLiteral(
            "Это первое предложение, длинное и медленное, в котором много слов, чтобы "
            "смена скорости пришлась на его середину и остаток прозвучал быстро. ");
        const QString text = first + QStringLiteral("Второе предложение короче.");
        AppState.EditorWindow->SetPlainBytes(UnicodeToWin1251(text), Win1251);

        QList<qsizetype> starts;
        QList<qint64> shownAt;
        QElapsedTimer clock;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            if (AppState.Speaking && (starts.isEmpty() || starts.last() != LastPortion.start)) {
                starts << LastPortion.start;
                shownAt << clock.elapsed();
            }
        });
        sampler.start(5);
        clock.start();
        StartReading();
        QTRY_VERIFY(StatusPart(6).startsWith(QStringLiteral(" Читает:  ")));
        QTest::qWait(2000);
        const qint64 changedAt = clock.elapsed();
        SpeechObjects.EngineAttributes->SpeedSet(255);
        QVERIFY(QTest::qWaitFor([] { return !AppState.Speaking; }, 30000));
        const qint64 took = clock.elapsed();
        sampler.stop();

        // Two portions, each shown once (the second begins at the blank
        // after the first sentence).
        QCOMPARE(starts, QList<qsizetype>({0, first.size() - 1}));
        // The first portion's rest was still said, at the new speed: the
        // second came neither at the change nor after the slow sentence's end.
        const qint64 rest = shownAt[1] - changedAt;
        qInfo("the first portion went on %lld ms after the change; the reading took %lld ms", rest, took);
        QVERIFY2(rest > 500 && rest < 6000, qPrintable(QString::number(rest)));
    }

    // The sound server killed during a reading: the reading ends where it
    // was and says why; once the server is back, the next reading is heard
    // with the same voice.
    void serverKilledDuringReading()
    {
        QString text;
        for (int i = 0; i < 20; ++i)
            text += QStringLiteral("Это предложение читается, пока звуковой сервер не пропадёт. ");
        AppState.EditorWindow->SetPlainBytes(UnicodeToWin1251(text), Win1251);
        StartReading();
        QTRY_VERIFY(StatusPart(6).startsWith(QStringLiteral(" Читает:  ")));
        QTest::qWait(500);
        QVERIFY(KillSoundServer());
        QTRY_VERIFY_WITH_TIMEOUT(!AppState.Speaking, 5000);
        QCOMPARE(StatusPart(6), QStringLiteral(" Звуковой сервер недоступен"));
        QVERIFY(!AppState.EditorWindow->IsReadOnly());
        // It stopped in the first portions, not at the end of the document.
        QVERIFY2(LastPortion.end < text.size() / 4, qPrintable(QString::number(LastPortion.end)));

        // Without a server a reading ends at once, and says so again.
        ShowReadingStatus(QString());
        StartReading();
        QTRY_VERIFY_WITH_TIMEOUT(!AppState.Speaking, 5000);
        QCOMPARE(StatusPart(6), QStringLiteral(" Звуковой сервер недоступен"));

        QVERIFY(StartSoundServer());
        MonitorCapture capture;
        QVERIFY(capture.Start());
        QTest::qWait(100);
        StartReading();
        QTRY_VERIFY(StatusPart(6).startsWith(QStringLiteral(" Читает:  ")));
        QTest::qWait(1000);
        QVERIFY(AppState.Speaking);
        QVERIFY(StopReading());
        const auto samples = capture.Stop();
        QVERIFY2(MonitorCapture::Rms(samples) > 100, qPrintable(QString::number(MonitorCapture::Rms(samples))));
        QTRY_COMPARE(StatusPart(6), QString());
    }

private:
    std::unique_ptr<QWidget> window_;
};

QTEST_MAIN(TstReadAloud)
#include "tst_readaloud.moc"
