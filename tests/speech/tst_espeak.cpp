// The embedded engine against a real private sound server.
#include "support/MonitorCapture.h"
#include "support/SoundServer.h"
#include "encodings/CodePages.h"
#include "speech/AudioDestination.h"
#include "speech/EspeakEngine.h"
#include "speech/RestartPoint.h"
#include "speech/SpeechVolume.h"
#include "speech/TTSEnumerator.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace {

// Remembers each notification and whether it arrived on the main thread.
class EventLog : public ITTSNotifySink {
public:
    // Attribute changes are accepted but not noted, so setting speed or pitch in the middle of a
    // text cannot disturb the exact "start, stop" comparisons.
    int AttribChanged(int) override { return 1; }
    int AudioStart(std::uint64_t) override { Note("start"); return 1; }
    int AudioStop(std::uint64_t) override { Note("stop"); return 0; }
    int Visual(std::uint64_t) override { return 1; }

    // Appends to both lists together, so one index serves for the name and its time. The time is
    // read from clock, which a case has to start before it relies on TimeOf.
    void Note(const char *what)
    {
        events.append(QString::fromLatin1(what));
        times.append(clock.elapsed());
        // Sticky: clearing events does not reset it, so one late check covers everything noted so
        // far.
        if (QThread::currentThread() != qApp->thread())
            offMainThread = true;
    }
    // Spins the event loop until what has been noted count times since events was last cleared, or
    // gives false after ms. The spinning matters: notifications queued for the main thread are
    // delivered during it.
    bool WaitFor(const QString &what, int count = 1, int ms = 10000)
    {
        return QTest::qWaitFor([&] { return events.count(what) >= count; }, ms);
    }
    // Time of the first such event, in ms on clock, or -1 when it has not come: indexOf then gives
    // -1 and value falls back to its default. A case that clears events and goes on to use TimeOf
    // must clear times as well, or the indexes no longer match.
    qint64 TimeOf(const QString &what) const { return times.value(events.indexOf(what), -1); }

    QStringList events;
    QList<qint64> times;
    QElapsedTimer clock;
    bool offMainThread = false;
};

QByteArray Russian(const char *utf8)
{
    // The literals here are UTF-8, while the engine is handed its text as Windows-1251 bytes.
    return UnicodeToWin1251(QString::fromUtf8(utf8));
}

const char *LongText =
    "Это длинное предложение, которое синтезатор будет произносить несколько секунд, "
    "чтобы тест успел его прервать посередине и проверить, что звук действительно стих.";

// Where in a capture the test's clock read `ms`: the first sound heard is
// taken to be the engine's AudioStart.
double ChangeInCapture(const std::vector<double> &onsets, const EventLog &log, qint64 ms)
{
    // The difference cancels the clock's own zero. With a first onset at 0.40 s, AudioStart noted
    // at 150 ms and ms = 2650, the result is 0.40 + 2.5 = 2.90 s. Needs at least one onset and a
    // noted "start".
    return onsets.front() + double(ms - log.TimeOf("start")) / 1000.0;
}

// Short words between pauses: their starts tell the speed apart.
const char *Numbers =
    "Один, два, три, четыре, пять, шесть, семь, восемь, девять, десять, одиннадцать, "
    "двенадцать, тринадцать, четырнадцать, пятнадцать, шестнадцать, семнадцать.";

} // namespace

// Qt Test runs the private slots in order of declaration, between initTestCase and
// cleanupTestCase. The cases share one output, audio_, apart from the one that kills the server;
// engines and logs are local to a case, so queued texts and notifications do not carry over.
class TestEspeak : public QObject {
    Q_OBJECT

    std::unique_ptr<AudioDestination> audio_;
    // Declared after audio_, so that it is also destroyed before the output whose pointer is
    // passed to its Select.
    std::unique_ptr<ITTSEnum> modes_;

    // A new engine on the shared output, which has to outlive it. Callers check the result for
    // null before using it.
    std::unique_ptr<EspeakEngine> RussianEngine()
    {
        auto e = EspeakEngine::Create("ru", audio_.get());
        return e;
    }


    // The numbers read by a fresh Russian engine set up by prepare, with
    // change made 2.5 s into the reading; what the monitor heard, the sound
    // onsets in it and where in it the change fell. Empty when the reading
    // did not go as it should (the test has failed then).
    struct ChangeHeard {
        // Samples at MonitorCapture::Rate; an index divided by that rate gives the seconds used in
        // onsets and change.
        std::vector<std::int16_t> heard;
        std::vector<double> onsets;
        // In seconds from the beginning of the capture, so it compares directly with onsets.
        double change = 0;
        // This and stoppedAt are in ms on the log's clock, another time base than change. Subtract
        // them from each other, not from a place in the capture.
        qint64 changedAt = 0;
        qint64 stoppedAt = 0;
    };
    // Calls QTest::qVerify directly because the QVERIFY macros expand to a bare return, which does
    // not compile in a function that returns a value. A failure therefore ends this function
    // alone, and the calling case must look at currentTestFailed() before it reads the result.
    ChangeHeard HearChange(const std::function<void(EspeakEngine &)> &prepare,
                           const std::function<void(EspeakEngine &)> &change)
    {
        ChangeHeard result;
        auto engine = RussianEngine();
        if (!engine) {
            QTest::qVerify(false, "engine", "no Russian engine", __FILE__, __LINE__);
            return result;
        }
        EventLog log;
        engine->Register(&log, nullptr);
        // Runs before the text is queued, so the reading begins with these settings and the part
        // before the change is uniform.
        prepare(*engine);
        MonitorCapture monitor;
        if (!QTest::qVerify(monitor.Start(), "monitor.Start()", "", __FILE__, __LINE__))
            return result;
        // The recording runs for a moment before the text is queued, so the first onset falls
        // inside the capture instead of at its edge.
        QTest::qWait(100);
        log.clock.start();
        engine->TextData(Russian(Numbers));
        if (!QTest::qVerify(log.WaitFor("start"), "start", "", __FILE__, __LINE__))
            return result;
        // Counted from the moment AudioStart was seen, not from TextData, so the time synthesis
        // needs to get going does not shorten the part before the change.
        QTest::qWait(2500);
        // Read before the call, so the time spent inside change counts towards the measured
        // latency.
        result.changedAt = log.clock.elapsed();
        change(*engine);
        const bool stopped = log.WaitFor("stop", 1, 30000);
        // Lets the end of the sound reach the capture, and gives a surplus start or stop time to
        // arrive before the events are compared.
        QTest::qWait(200);
        result.heard = monitor.Stop();
        // The exact list shows that a change within a text does not break it into several starts
        // and stops.
        if (!QTest::qVerify(stopped && log.events == QStringList({"start", "stop"}), "start, stop",
                            qPrintable(log.events.join(u' ')), __FILE__, __LINE__))
            return result;
        result.onsets = MonitorCapture::Onsets(result.heard);
        // ChangeInCapture reads the first onset, so an empty list has to be turned away here.
        if (!QTest::qVerify(!result.onsets.empty(), "onsets", "nothing heard", __FILE__, __LINE__))
            return result;
        result.change = ChangeInCapture(result.onsets, log, result.changedAt);
        result.stoppedAt = log.TimeOf("stop");
        return result;
    }

private slots:
    void initTestCase()
    {
        audio_ = AudioDestination::Connect();
        // When this fails Qt Test runs none of the cases, so they can use audio_ without checking
        // it.
        QVERIFY2(audio_, "no private sound server: run under scripts/with-pulse");
        // The level is not tied to one engine and stays set from case to case. The loudness
        // thresholds below count on it being full, so a case that lowers it has to put it back.
        SetSpeechVolume(255);
    }

    void modesListRussianFirst()
    {
        modes_ = CreateModeEnumerator();
        modes_->Reset();
        std::vector<TTSMODEINFO> all;
        TTSMODEINFO m;
        // Next returns how many records it filled; anything but 1 ends the listing.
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
        // A set drops duplicates, so equal sizes mean that no two modes share an id, and likewise
        // for the names below.
        QCOMPARE(ids.size(), int(all.size()));
        QCOMPARE(names.size(), int(all.size()));
        // Selecting the first listed mode gives an engine; an unknown id none.
        QVERIFY(modes_->Select(all[0].gModeID, audio_.get()));
        // A freshly made random id matches none of the listed ones.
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
        // The terminating zero is part of the byte array here, while the later texts go without
        // one: the engine has to take both forms.
        QVERIFY(engine->TextData(Russian("Привет, мир.") + '\0'));
        const qint64 returned = log.clock.elapsed();
        // The event loop has not run since TextData, so a notification noted by now would have
        // been made from inside the call.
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
        // WaitFor returns at the first stop. Were each text to give its own pair, the second would
        // arrive during this wait and the list would hold four entries.
        QTest::qWait(200);
        QCOMPARE(log.events, QStringList({"start", "stop"}));

        // A text without any sound still gives the pair.
        log.events.clear();
        // There is no sound here to end the text, so the stop must come without any playback; a
        // client waiting for it would otherwise hang.
        QVERIFY(engine->TextData(QByteArray()));
        QVERIFY(log.WaitFor("stop"));
        QCOMPARE(log.events, QStringList({"start", "stop"}));

        QVERIFY(engine->UnRegister(key));
        // The key is spent once it has been unregistered, so the second attempt must be refused.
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
        // No events have been processed since AudioReset, so this holds only if the stop is posted
        // and not delivered directly.
        QVERIFY(log.events.count("stop") == 0);   // comes after the call, not inside it
        QVERIFY(log.WaitFor("stop", 1, 2000));
        QVERIFY2(log.TimeOf("stop") - resetAt < 100, qPrintable(QString::number(log.TimeOf("stop") - resetAt)));
        // Longer than the 500 ms examined at the end, which leaves about 200 ms after the stop for
        // sound already on its way to die out.
        QTest::qWait(700);
        const auto heard = monitor.Stop();
        QCOMPARE(log.events, QStringList({"start", "stop"}));
        // More than a second of samples, so the unsigned subtractions of tail below cannot wrap
        // and a part with speech in it remains.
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
        // Milliseconds from start to stop for one short phrase at the given speed, or -1 when no
        // stop came, which the check for positive values catches.
        auto duration = [&](std::uint8_t speed) {
            engine->SpeedSet(speed);
            log.events.clear();
            // Cleared together with events because TimeOf pairs the two by index; old times would
            // otherwise be read for the new events.
            log.times.clear();
            log.clock.start();
            engine->TextData(Russian("Раз, два, три."));
            if (!log.WaitFor("stop"))
                return qint64(-1);
            return log.TimeOf("stop") - log.TimeOf("start");
        };
        const qint64 slow = duration(0), normal = duration(127), fast = duration(255);
        QVERIFY(slow > 0 && normal > 0 && fast > 0);
        // Each step must shorten the phrase by more than a third. With 3000, 1900 and 1200 ms,
        // 1900 * 3 / 2 = 2850 and 1200 * 3 / 2 = 1800, so both hold.
        QVERIFY2(slow > normal * 3 / 2 && normal > fast * 3 / 2,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(slow).arg(normal).arg(fast)));
    }

    void mappingsKeepTheMiddleNormal_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("pitch");
        QTest::newRow("bottom") << 0 << 80 << 0;
        // A scale of 0 to 255 has no single middle value, so 127 and 128 must both give the normal
        // rate and pitch.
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
        // Loudness of one phrase at the given volume. A new capture for each call keeps the levels
        // from mixing.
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
        // Put back before the checks, since a failing QVERIFY2 leaves the case at once and later
        // ones would run silent.
        SetSpeechVolume(255);
        QVERIFY2(full > 300, qPrintable(QString::number(full)));
        // Linear scaling gives 64 / 255, about 0.25 of full. For a full level of 2000 the band is
        // 300 to 700, with about 502 expected.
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
        // The last 400 ms are examined, so the new volume has about 100 ms to reach the playing
        // stream.
        QTest::qWait(500);
        // The long text must be cut off before the volume goes back up, or its remainder would
        // sound at full level in the part that is examined.
        engine->AudioReset();
        SetSpeechVolume(255);
        const auto heard = monitor.Stop();
        const std::size_t tail = std::size_t(MonitorCapture::Rate) * 4 / 10;
        QVERIFY(heard.size() > tail);
        QVERIFY2(MonitorCapture::Rms(heard, heard.size() - tail, heard.size()) < 5, "muted while playing");
    }

    void restartPoint_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        // A flat list of pairs: the sample at which a word begins, then its character in the text.
        QTest::addColumn<QList<int>>("words");   // sample, character, ...
        QTest::addColumn<int>("played");
        QTest::addColumn<int>("expected");
        const QString three = QStringLiteral("Раз два три");
        QTest::newRow("nothing heard yet") << three << 0 << QList<int>{0, 0, 5000, 4, 9000, 8} << 0 << 0;
        // Sample 6000 lies between the starts at 5000 and 9000, so the word begun at 5000 is
        // taken: character 4, the first letter of the second word.
        QTest::newRow("inside the second word") << three << 0 << QList<int>{0, 0, 5000, 4, 9000, 8} << 6000 << 4;
        // A start equal to the played position already counts as reached.
        QTest::newRow("at a word's first sample") << three << 0 << QList<int>{0, 0, 5000, 4, 9000, 8} << 9000 << 8;
        QTest::newRow("past the last") << three << 0 << QList<int>{0, 0, 5000, 4, 9000, 8} << 99999 << 8;
        // A played position of -1 stands for unknown, and the last word start on record is taken.
        QTest::newRow("not known") << three << 0 << QList<int>{0, 0, 5000, 4} << -1 << 4;
        // Without word starts the result falls back to from, the place where this synthesis began.
        QTest::newRow("no words") << three << 4 << QList<int>{} << 700 << 4;
        // The engine names a place inside a written word: the word is said whole.
        QTest::newRow("inside quotes") << QStringLiteral("мир «ёлка» тест") << 0
                                       << QList<int>{0, 0, 3000, 5, 8000, 11} << 4000 << 4;
        QTest::newRow("part of a number") << QStringLiteral("всего 12345 штук") << 0
                                          << QList<int>{0, 0, 3000, 6, 7000, 8} << 7500 << 6;
        // A synthesis that began later is never taken back further.
        QTest::newRow("a restart of a restart") << QStringLiteral("предложение") << 4
                                                << QList<int>{0, 4} << 100 << 4;
    }
    void restartPoint()
    {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(QList<int>, words);
        QFETCH(int, played);
        QFETCH(int, expected);
        std::vector<WordStart> starts;
        // Takes two entries at a time; the i + 1 bound keeps the read of the second one inside the
        // list.
        for (int i = 0; i + 1 < words.size(); i += 2)
            starts.push_back({words[i], words[i + 1]});
        // QCOMPARE wants the same type on both sides, hence the conversion of the int from the
        // table.
        QCOMPARE(RestartPoint(text, from, starts, played), qsizetype(expected));
    }

    // Raised from slowest to fastest while a long text plays: what follows
    // the change is said fast from 300 ms after it on, and the text still
    // ends once.
    void speedChangeHeardWithinTheText()
    {
        const ChangeHeard h = HearChange([](EspeakEngine &e) { e.SpeedSet(0); }, [](EspeakEngine &e) { e.SpeedSet(255); });
        // A failed HearChange may return without onsets, and onsets[0] is read below.
        if (QTest::currentTestFailed())
            return;
        const auto &onsets = h.onsets;
        const double change = h.change;
        QVERIFY(onsets.size() > 4);
        // Onsets per second in the half-open span from..to: 5 onsets in 2.5 s give 2.0.
        auto rate = [&](double from, double to) {
            return std::count_if(onsets.begin(), onsets.end(), [&](double t) { return t >= from && t < to; })
                   / (to - from);
        };
        const double before = rate(onsets[0], change);
        // Skips the 300 ms allowed for the change to be heard. The span is one second long, so the
        // rate equals the number of onsets in it.
        const double after = rate(change + 0.3, change + 1.3);
        // Onsets run in order of time, so the first one past the change is the nearest. It marks
        // the earliest moment at which the new speed can be noticed.
        const auto next = std::find_if(onsets.begin(), onsets.end(), [&](double t) { return t > change; });
        QVERIFY(next != onsets.end());
        const double latency = *next - change;
        qInfo("words and pauses begun: %.1f/s before the change, %.1f/s from 300 ms after it; "
              "the new speed is heard %.0f ms after the change",
              before, after, latency * 1000);
        // A reading at 2 onsets per second before the change must exceed 5 per second after it.
        QVERIFY2(after > 2.5 * before, qPrintable(QStringLiteral("%1 %2").arg(before).arg(after)));
        QVERIFY2(latency < 0.3, qPrintable(QString::number(latency)));
        // The rest of the text is said fast, not as it was synthesised ahead.
        QVERIFY2(h.stoppedAt - h.changedAt < 8000, qPrintable(QString::number(h.stoppedAt - h.changedAt)));
    }

    // From lowest to highest pitch while a text plays: the voice is heard
    // higher within 300 ms of the change, and stays so.
    void pitchChangeHeardWithinTheText()
    {
        const ChangeHeard h = HearChange(
            [](EspeakEngine &e) {
                // The speed is set explicitly and then left alone, so pitch is the one setting
                // that differs across the change.
                e.SpeedSet(127);
                e.PitchSet(0);
            },
            [](EspeakEngine &e) { e.PitchSet(255); });
        if (QTest::currentTestFailed())
            return;
        const auto &heard = h.heard;
        const auto &onsets = h.onsets;
        const double change = h.change;
        // Voiced 50 ms frames, 20 ms apart: low (the lowest pitch, about
        // 65 Hz) or high (the highest, about 150-170 Hz).
        auto pitchAt = [&](double t) {
            // Seconds in the capture become a sample index; Rate / 20 samples make the 50 ms
            // frame.
            const auto i = std::size_t(t * MonitorCapture::Rate);
            return MonitorCapture::Pitch(heard, i, i + MonitorCapture::Rate / 20);
        };
        // A frame measured as 0 counts as neither low nor high, and so does the gap from 100 to
        // 120 Hz, which keeps borderline frames out of both tallies.
        auto isLow = [](double f) { return f > 0 && f < 100; };
        auto isHigh = [](double f) { return f > 120 && f < 220; };
        auto tally = [&](double from, double to, int &low, int &high) {
            low = high = 0;
            // The whole frame has to fit in the span, so none counted before the change reaches
            // past it. One second yields about 48 overlapping frames.
            for (double t = from; t + 0.05 <= to; t += 0.02) {
                const double f = pitchAt(t);
                low += isLow(f) ? 1 : 0;
                high += isHigh(f) ? 1 : 0;
            }
        };
        int lowBefore = 0, highBefore = 0, lowAfter = 0, highAfter = 0;
        tally(onsets[0], change, lowBefore, highBefore);
        tally(change + 0.3, change + 1.3, lowAfter, highAfter);
        // Looks for the first high frame in 10 ms steps, finer than the tally. If there is none
        // the search ends about 2 s after the change, and the latency check fails.
        double firstHigh = change;
        while (firstHigh < change + 2 && !isHigh(pitchAt(firstHigh)))
            firstHigh += 0.01;
        const double latency = firstHigh - change;
        qInfo("voiced frames low/high: %d/%d before the change, %d/%d from 300 ms to 1.3 s after it; "
              "the new pitch is heard %.0f ms after the change",
              lowBefore, highBefore, lowAfter, highAfter, latency * 1000);
        // The minimum count keeps the ratio from resting on a handful of frames. With 30 low
        // frames up to 9 high ones are tolerated.
        QVERIFY2(lowBefore >= 10 && lowBefore > 3 * highBefore,
                 qPrintable(QStringLiteral("%1 %2").arg(lowBefore).arg(highBefore)));
        QVERIFY2(highAfter >= 8 && highAfter > 3 * lowAfter,
                 qPrintable(QStringLiteral("%1 %2").arg(lowAfter).arg(highAfter)));
        QVERIFY2(latency < 0.3, qPrintable(QString::number(latency)));
    }

    // The sound server killed while a text plays: the text ends with its
    // AudioStop and the engine says why; once the server is back the next
    // text is heard without choosing the voice again.
    void serverKilledAndBack()
    {
        // An output of its own: the other cases keep theirs.
        auto audio = AudioDestination::Connect();
        QVERIFY(audio);
        // Made directly, since RussianEngine would tie it to the shared output. Declared after
        // audio, so it is destroyed before it.
        auto engine = EspeakEngine::Create("ru", audio.get());
        QVERIFY(engine);
        EventLog log;
        engine->Register(&log, nullptr);
        engine->SpeedSet(127);
        log.clock.start();
        engine->TextData(Russian(LongText));
        engine->TextData(Russian(LongText));
        QVERIFY(log.WaitFor("start"));
        QTest::qWait(300);
        QVERIFY(!engine->SoundServerLost());
        // Read before the kill, so the reported delay includes the time that KillSoundServer
        // itself takes.
        const qint64 killedAt = log.clock.elapsed();
        QVERIFY(KillSoundServer());
        QVERIFY(log.WaitFor("stop", 1, 5000));
        qInfo("AudioStop %lld ms after the kill was begun", log.TimeOf("stop") - killedAt);
        QTest::qWait(200);
        // Two texts were queued, yet there is one pair: the second must not announce itself after
        // the server has gone.
        QCOMPARE(log.events, QStringList({"start", "stop"}));
        QVERIFY(engine->SoundServerLost());

        // With no server a text ends at once, still with its pair.
        log.events.clear();
        engine->TextData(Russian("Раз."));
        QVERIFY(log.WaitFor("stop", 1, 5000));
        QCOMPARE(log.events, QStringList({"start", "stop"}));
        // Ending a text without a server must not be mistaken for its return, so the flag stays
        // up.
        QVERIFY(engine->SoundServerLost());

        // The server has to be running before the monitor starts, because the capture needs one to
        // record from.
        QVERIFY(StartSoundServer());
        MonitorCapture monitor;
        QVERIFY(monitor.Start());
        QTest::qWait(100);
        log.events.clear();
        // The same engine and output as before the kill: the connection must be renewed without
        // the caller creating either again.
        engine->TextData(Russian("Снова слышно."));
        QVERIFY(log.WaitFor("stop"));
        QTest::qWait(100);
        const auto heard = monitor.Stop();
        QCOMPARE(log.events, QStringList({"start", "stop"}));
        // The flag drops once a text has been played on the returned server.
        QVERIFY(!engine->SoundServerLost());
        QVERIFY2(MonitorCapture::Rms(heard) > 100, qPrintable(QString::number(MonitorCapture::Rms(heard))));
    }

    void cleanupTestCase()
    {
        // The enumerator goes before the output that was handed to its Select.
        modes_.reset();
        audio_.reset();
    }
};

// Supplies main with the application object, whose thread EventLog compares against. The moc file
// is included below because a Q_OBJECT class defined in a .cpp file needs its generated code in
// the same unit.
QTEST_MAIN(TestEspeak)
#include "tst_espeak.moc"
