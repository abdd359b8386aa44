// A whole reading through the embedded engine on the private sound server:
// the portions follow one another on the engine's AudioStop and the reading
// ends by itself.
#include "support/Bytes.h"
#include "support/MonitorCapture.h"
#include "support/ReadingFixture.h"
#include "support/SoundServer.h"

#include "editor/DocumentFiles.h"
#include "editor/EditorControl.h"
#include "editor/EditorSetup.h"
#include "encodings/CodePages.h"
#include "core/AppState.h"
#include "reading/EngineSelection.h"
#include "reading/ReadingAloud.h"
#include "reading/ReadingView.h"
#include "speech/SpeakString.h"
#include "speech/SpeechObjects.h"
#include "speech/SpeechVolume.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

Q_DECLARE_METATYPE(Encoding)

class TstReadAloud : public QObject {
    Q_OBJECT

    ReadingFixture fx_;
    std::unique_ptr<QComboBox> list_;

private slots:
    void init()
    {
        fx_.SetUp();
        list_ = std::make_unique<QComboBox>();
        QVERIFY2(fx_.SetUpSpeech(list_.get()), "no speech: run under scripts/with-pulse");
        SetSpeechVolume(255);
    }

    void cleanup()
    {
        fx_.TearDown();
        list_.reset();
    }

    // A file opened as the user opens it; in UTF-8 with and without its
    // byte-order mark, and with a stress mark the engine must not hear.
    void readsToTheEnd_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Encoding>("encoding");
        const QString text = QStringLiteral("Первое предложение этого текста. Второе предложение чуть длиннее первого. "
                                            "И третье, после\u0301днее предложение.");
        QTest::newRow("Windows-1251") << UnicodeToWin1251(QString(text).remove(QChar(0x0301))) << Win1251;
        QTest::newRow("UTF-8") << text.toUtf8() << Utf8;
        QTest::newRow("UTF-8 with its mark") << "\xEF\xBB\xBF" + text.toUtf8() << Utf8;
    }
    void readsToTheEnd()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Encoding, encoding);
        ReadingFixture &fx = fx_;
        fx.speech.EngineAttributes->SpeedSet(255);   // fastest: a short test

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("reading.txt"));
        QVERIFY(WriteBytes(path, bytes));
        DocumentFiles files(*fx.editor, fx.document, fx.host);
        QVERIFY(files.LoadDocument(path, PlainText));
        QCOMPARE(fx.document.CurrentEncoding(), encoding);
        const ReadingView view(*fx.editor, fx.document);
        const QString text = view.ReadingText(0, view.ReadingTextLength());
        QCOMPARE(SpokenForm(view.ReadingBytes(text), encoding),
                 UnicodeToWin1251(QString(text).remove(QChar(0x0301))));
        QVERIFY(!SpokenForm(view.ReadingBytes(text), encoding).contains('?'));

        MonitorCapture capture;
        QVERIFY(capture.Start());
        QTest::qWait(200);

        // What the reading shows over time.
        QList<ReadingAloud::PortionRange> shown;
        bool statusSeen = false;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            if (shown.isEmpty() || shown.last().start != fx.reading->LastPortion().start)
                if (AppState.Speaking)
                    shown << fx.reading->LastPortion();
            statusSeen |= fx.host.Activity().startsWith(QStringLiteral(" Читает:  "));
        });
        sampler.start(5);

        QElapsedTimer clock;
        clock.start();
        fx.reading->StartReading();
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
        QVERIFY(!fx.editor->IsReadOnly());
        QTRY_COMPARE(fx.host.Activity(), QString());
        // Three sentences take a while to say even at the fastest speed.
        QVERIFY2(took > 1000, qPrintable(QString::number(took)));
        QVERIFY(MonitorCapture::Rms(samples, 0, samples.size()) > 100);
    }

    // Speed raised while the first portion plays: that portion goes on fast
    // to its end, the highlight stays on it until then and moves forward only.
    void speedChangeMidPortion()
    {
        fx_.speech.EngineAttributes->SpeedSet(0);
        const QString first = QStringLiteral(
            "Это первое предложение, длинное и медленное, в котором много слов, чтобы "
            "смена скорости пришлась на его середину и остаток прозвучал быстро. ");
        const QString text = first + QStringLiteral("Второе предложение короче.");
        fx_.editor->SetPlainBytes(UnicodeToWin1251(text), Win1251);

        QList<qsizetype> starts;
        QList<qint64> shownAt;
        QElapsedTimer clock;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            if (AppState.Speaking && (starts.isEmpty() || starts.last() != fx_.reading->LastPortion().start)) {
                starts << fx_.reading->LastPortion().start;
                shownAt << clock.elapsed();
            }
        });
        sampler.start(5);
        clock.start();
        fx_.reading->StartReading();
        QTRY_VERIFY(fx_.host.Activity().startsWith(QStringLiteral(" Читает:  ")));
        QTest::qWait(2000);
        const qint64 changedAt = clock.elapsed();
        fx_.speech.EngineAttributes->SpeedSet(255);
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
        fx_.editor->SetPlainBytes(UnicodeToWin1251(text), Win1251);
        fx_.reading->StartReading();
        QTRY_VERIFY(fx_.host.Activity().startsWith(QStringLiteral(" Читает:  ")));
        QTest::qWait(500);
        QVERIFY(KillSoundServer());
        QTRY_VERIFY_WITH_TIMEOUT(!AppState.Speaking, 5000);
        QCOMPARE(fx_.host.Activity(), QStringLiteral(" Звуковой сервер недоступен"));
        QVERIFY(!fx_.editor->IsReadOnly());
        // It stopped in the first portions, not at the end of the document.
        QVERIFY2(fx_.reading->LastPortion().end < text.size() / 4, qPrintable(QString::number(fx_.reading->LastPortion().end)));

        // Without a server a reading ends at once, and says so again.
        fx_.host.SetStatusPart(StatusPart::Activity, QString());
        fx_.reading->StartReading();
        QTRY_VERIFY_WITH_TIMEOUT(!AppState.Speaking, 5000);
        QCOMPARE(fx_.host.Activity(), QStringLiteral(" Звуковой сервер недоступен"));

        QVERIFY(StartSoundServer());
        MonitorCapture capture;
        QVERIFY(capture.Start());
        QTest::qWait(100);
        fx_.reading->StartReading();
        QTRY_VERIFY(fx_.host.Activity().startsWith(QStringLiteral(" Читает:  ")));
        QTest::qWait(1000);
        QVERIFY(AppState.Speaking);
        QVERIFY(fx_.reading->StopReading());
        const auto samples = capture.Stop();
        QVERIFY2(MonitorCapture::Rms(samples) > 100, qPrintable(QString::number(MonitorCapture::Rms(samples))));
        QTRY_COMPARE(fx_.host.Activity(), QString());
    }
};

QTEST_MAIN(TstReadAloud)
#include "tst_readaloud.moc"
