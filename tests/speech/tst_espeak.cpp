// The embedded engine against a real private sound server.
#include "support/MonitorCapture.h"
#include "encodings/CodePages.h"
#include "speech/AudioDestination.h"
#include "speech/EspeakEngine.h"
#include "speech/SpeechVolume.h"
#include "speech/TTSEnumerator.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <chrono>
#include <thread>

namespace {

// Remembers each notification and whether it arrived on the main thread.
class EventLog : public ITTSNotifySink {
public:
    int AttribChanged(int) override { return 1; }
    int AudioStart(std::uint64_t) override { Note("start"); return 1; }
    int AudioStop(std::uint64_t) override { Note("stop"); return 0; }
    int Visual(std::uint64_t) override { return 1; }

    void Note(const char *what)
    {
        events.append(QString::fromLatin1(what));
        times.append(clock.elapsed());
        if (QThread::currentThread() != qApp->thread())
            offMainThread = true;
    }
    bool WaitFor(const QString &what, int count = 1, int ms = 10000)
    {
        return QTest::qWaitFor([&] { return events.count(what) >= count; }, ms);
    }
    qint64 TimeOf(const QString &what) const { return times.value(events.indexOf(what), -1); }

    QStringList events;
    QList<qint64> times;
    QElapsedTimer clock;
    bool offMainThread = false;
};

QByteArray Russian(const char *utf8)
{
    return UnicodeToWin1251(QString::fromUtf8(utf8));
}

const char *LongText =
    "Это длинное предложение, которое синтезатор будет произносить несколько секунд, "
    "чтобы тест успел его прервать посередине и проверить, что звук действительно стих.";

} // namespace

class TestEspeak : public QObject {
    Q_OBJECT

    std::unique_ptr<AudioDestination> audio_;
    std::unique_ptr<ITTSEnum> modes_;

    std::unique_ptr<EspeakEngine> RussianEngine()
    {
        auto e = EspeakEngine::Create("ru", audio_.get());
        return e;
    }

private slots:
    void initTestCase()
    {
        audio_ = AudioDestination::Connect();
        QVERIFY2(audio_, "no private sound server: run under scripts/with-pulse");
        SetSpeechVolume(255);
    }

    void modesListRussianFirst()
    {
        modes_ = CreateModeEnumerator();
        modes_->Reset();
        std::vector<TTSMODEINFO> all;
        TTSMODEINFO m;
        while (modes_->Next(1, &m) == 1)
            all.push_back(m);
        QVERIFY(all.size() > 10);
        QVERIFY2(all[0].szModeName.contains(QLatin1String("Russian")), qPrintable(all[0].szModeName));
        QSet<QUuid> ids;
        QSet<QString> names;
        for (const auto &mode : all) {
            ids.insert(mode.gModeID);
            names.insert(mode.szModeName);
        }
        QCOMPARE(ids.size(), int(all.size()));
        QCOMPARE(names.size(), int(all.size()));
        // Selecting the first listed mode gives an engine; an unknown id none.
        QVERIFY(modes_->Select(all[0].gModeID, audio_.get()));
        QVERIFY(!modes_->Select(QUuid::createUuid(), audio_.get()));
        // Reset starts the listing again with the same first record.
        modes_->Reset();
        QCOMPARE(modes_->Next(1, &m), 1u);
        QCOMPARE(m.gModeID, all[0].gModeID);
    }

    void textDataReturnsAtOnceThenStartAndStopInOrder()
    {
        auto engine = RussianEngine();
        QVERIFY(engine);
        EventLog log;
        std::uint32_t key = 0;
        QVERIFY(engine->Register(&log, &key));
        log.clock.start();
        QVERIFY(engine->TextData(Russian("Привет, мир.") + '\0'));
        const qint64 returned = log.clock.elapsed();
        QVERIFY(log.events.isEmpty());        // nothing arrives inside the call
        QVERIFY2(returned < 50, qPrintable(QString::number(returned)));
        QVERIFY(log.WaitFor("stop"));
        QCOMPARE(log.events, QStringList({"start", "stop"}));
        QVERIFY(!log.offMainThread);
        QVERIFY(log.TimeOf("start") > returned);
        // The sound lasted as long as a short sentence does.
        const qint64 heard = log.TimeOf("stop") - log.TimeOf("start");
        QVERIFY2(heard > 400 && heard < 4000, qPrintable(QString::number(heard)));

        // Two texts queued back to back sound as one: one start, one stop.
        log.events.clear();
        QVERIFY(engine->TextData(Russian("Раз.")));
        QVERIFY(engine->TextData(Russian("Два.")));
        QVERIFY(log.WaitFor("stop"));
        QTest::qWait(200);
        QCOMPARE(log.events, QStringList({"start", "stop"}));

        // A text without any sound still gives the pair.
        log.events.clear();
        QVERIFY(engine->TextData(QByteArray()));
        QVERIFY(log.WaitFor("stop"));
        QCOMPARE(log.events, QStringList({"start", "stop"}));

        QVERIFY(engine->UnRegister(key));
        QVERIFY(!engine->UnRegister(key));
    }

    void audioResetSilencesAndStops()
    {
        auto engine = RussianEngine();
        QVERIFY(engine);
        EventLog log;
        engine->Register(&log, nullptr);
        MonitorCapture monitor;
        QVERIFY(monitor.Start());
        log.clock.start();
        engine->TextData(Russian(LongText));
        engine->TextData(Russian(LongText));   // queued behind: must be dropped too
        QVERIFY(log.WaitFor("start"));
        QTest::qWait(600);
        QVERIFY(engine->AudioReset());
        const qint64 resetAt = log.clock.elapsed();
        QVERIFY(log.events.count("stop") == 0);   // comes after the call, not inside it
        QVERIFY(log.WaitFor("stop", 1, 2000));
        QVERIFY2(log.TimeOf("stop") - resetAt < 100, qPrintable(QString::number(log.TimeOf("stop") - resetAt)));
        QTest::qWait(700);
        const auto heard = monitor.Stop();
        QCOMPARE(log.events, QStringList({"start", "stop"}));
        QVERIFY(heard.size() > std::size_t(MonitorCapture::Rate));
        const std::size_t tail = std::size_t(MonitorCapture::Rate) * 5 / 10;   // the last 500 ms
        QVERIFY2(MonitorCapture::Rms(heard, 0, heard.size() - tail) > 300, "speech was heard");
        QVERIFY2(MonitorCapture::Rms(heard, heard.size() - tail, heard.size()) < 5,
                 "silent after the reset");
        // After a reset the engine speaks again.
        log.events.clear();
        engine->TextData(Russian("Снова."));
        QVERIFY(log.WaitFor("stop"));
        QCOMPARE(log.events, QStringList({"start", "stop"}));
    }

    void speedChangesDuration()
    {
        auto engine = RussianEngine();
        QVERIFY(engine);
        EventLog log;
        engine->Register(&log, nullptr);
        auto duration = [&](std::uint8_t speed) {
            engine->SpeedSet(speed);
            log.events.clear();
            log.times.clear();
            log.clock.start();
            engine->TextData(Russian("Раз, два, три."));
            if (!log.WaitFor("stop"))
                return qint64(-1);
            return log.TimeOf("stop") - log.TimeOf("start");
        };
        const qint64 slow = duration(0), normal = duration(127), fast = duration(255);
        QVERIFY(slow > 0 && normal > 0 && fast > 0);
        QVERIFY2(slow > normal * 3 / 2 && normal > fast * 3 / 2,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(slow).arg(normal).arg(fast)));
    }

    void mappingsKeepTheMiddleNormal_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("pitch");
        QTest::newRow("bottom") << 0 << 80 << 0;
        QTest::newRow("127") << 127 << 175 << 50;
        QTest::newRow("128") << 128 << 175 << 50;
        QTest::newRow("top") << 255 << 450 << 100;
    }
    void mappingsKeepTheMiddleNormal()
    {
        QFETCH(int, value);
        QFETCH(int, rate);
        QFETCH(int, pitch);
        QCOMPARE(EspeakEngine::RateFor(std::uint8_t(value)), rate);
        QCOMPARE(EspeakEngine::PitchFor(std::uint8_t(value)), pitch);
    }

    void volumeChangesTheLevel()
    {
        auto engine = RussianEngine();
        QVERIFY(engine);
        EventLog log;
        engine->Register(&log, nullptr);
        auto level = [&](std::uint8_t volume) {
            SetSpeechVolume(volume);
            MonitorCapture monitor;
            if (!monitor.Start())
                return -1.0;
            log.events.clear();
            engine->TextData(Russian("Проверка громкости."));
            log.WaitFor("stop");
            QTest::qWait(100);
            return MonitorCapture::Rms(monitor.Stop());
        };
        const double full = level(255), quarter = level(64), none = level(0);
        SetSpeechVolume(255);
        QVERIFY2(full > 300, qPrintable(QString::number(full)));
        QVERIFY2(quarter > full * 0.15 && quarter < full * 0.35,
                 qPrintable(QStringLiteral("%1 %2").arg(full).arg(quarter)));
        QVERIFY2(none < 5, qPrintable(QString::number(none)));

        // A change reaches the stream already playing.
        MonitorCapture monitor;
        QVERIFY(monitor.Start());
        log.events.clear();
        engine->TextData(Russian(LongText));
        QVERIFY(log.WaitFor("start"));
        QTest::qWait(300);
        SetSpeechVolume(0);
        QTest::qWait(500);
        engine->AudioReset();
        SetSpeechVolume(255);
        const auto heard = monitor.Stop();
        const std::size_t tail = std::size_t(MonitorCapture::Rate) * 4 / 10;
        QVERIFY(heard.size() > tail);
        QVERIFY2(MonitorCapture::Rms(heard, heard.size() - tail, heard.size()) < 5, "muted while playing");
    }

    void cleanupTestCase()
    {
        modes_.reset();
        audio_.reset();
    }
};

QTEST_MAIN(TestEspeak)
#include "tst_espeak.moc"
