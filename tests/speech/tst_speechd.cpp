// The system's speech service: its voices become further modes (its own
// modules for the embedded engine's voices left out), one of them reads a
// document like the embedded engine does, and the choice of it survives a
// restart. The service is a private one, started by the test
// (ONDRAVELIX_SPEECHD=spawn: by the program itself, as on a desktop).
#include "support/MonitorCapture.h"
#include "support/PrivateSpeechService.h"
#include "support/ReadingFixture.h"
#include "support/TestHome.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "core/SettingsStore.h"
#include "editor/EditorControl.h"
#include "encodings/CodePages.h"
#include "reading/EngineList.h"
#include "reading/EngineSelection.h"
#include "reading/ReadingAloud.h"
#include "reading/StoredVoice.h"
#include "reading/VoiceControls.h"
#include "speech/EspeakWorker.h"
#include "speech/SpeechObjects.h"
#include "speech/SpeechVolume.h"
#include "speech/SpeechdModes.h"
#include "speech/TTSEnumerator.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <algorithm>

namespace {

const QString FliteVoice = QStringLiteral("flite — kal16 (en)");
const QString FliteIdentity = QStringLiteral("speechd:flite/kal16");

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
    }
    void Clear()
    {
        events.clear();
        times.clear();
        clock.start();
    }
    bool WaitFor(const QString &what, int ms = 15000)
    {
        return QTest::qWaitFor([&] { return events.contains(what); }, ms);
    }
    qint64 TimeOf(const QString &what) const { return times.value(events.indexOf(what), -1); }

    QStringList events;
    QList<qint64> times;
    QElapsedTimer clock;
};

// What a reading needs, as the program has it: the editor, the status bar
// (the host's), the speech and the engine list with its control. The
// settings are kept: a test stores its voice first, and the service started
// by the program keeps its configuration there.
struct ReadingWindow {
    ReadingFixture fx;
    QComboBox list;
    std::unique_ptr<EngineList> control;

    ReadingWindow() { fx.SetUp(false); }
    ~ReadingWindow()
    {
        control.reset();
        fx.TearDown();
    }
    bool SetUp()
    {
        if (!fx.SetUpSpeech(&list))
            return false;
        control = std::make_unique<EngineList>(list, *fx.engines, fx.host);
        return true;
    }
    // Set up with the service's voices listed and `voice` chosen among them.
    bool SetUpWith(const QString &voice)
    {
        return SetUp() && WaitForSpeechdModes(30000)
               && QTest::qWaitFor([&] { return list.findText(voice) >= 0; }, 5000) && Choose(voice);
    }
    ReadingAloud &Reader() { return *fx.reading; }
    EngineSelection &Engines() { return *fx.engines; }
    SpeechObjects &Speech() { return fx.speech; }
    QString Activity() const { return fx.host.Activity(); }
    // Chooses an item as the user does.
    bool Choose(const QString &name)
    {
        const int index = list.findText(name);
        if (index < 0)
            return false;
        list.setCurrentIndex(index);
        control->SelEndOk();
        return fx.speech.SelectedMode && fx.speech.SelectedMode->szModeName == name;
    }
    void SetText(const QString &text) { fx.editor->SetPlainBytes(UnicodeToWin1251(text), Win1251); }
};

// Reads the document from its start to the end; the portions seen while
// reading, and whether the status bar named `voice`.
struct Reading {
    ReadingWindow &w;
    QList<ReadingAloud::PortionRange> shown;
    bool named = false;
    bool ended = false;
    QTimer sampler;

    explicit Reading(ReadingWindow &window) : w(window) {}
    void Watch(const QString &voice)
    {
        QObject::connect(&sampler, &QTimer::timeout, [this, voice] {
            const ReadingAloud::PortionRange last = w.Reader().LastPortion();
            if (AppState.Speaking && (shown.isEmpty() || shown.last().start != last.start))
                shown << last;
            named |= w.Activity() == QStringLiteral(" Читает:  ") + voice;
        });
        sampler.start(5);
    }
    void WaitForEnd(int ms = 30000)
    {
        ended = QTest::qWaitFor([] { return !AppState.Speaking; }, ms);
        sampler.stop();
    }
    void Run(const QString &voice)
    {
        Watch(voice);
        w.Reader().StartReading();
        WaitForEnd();
    }
};

bool SpawnMode()
{
    return qEnvironmentVariable("ONDRAVELIX_SPEECHD") == QLatin1String("spawn");
}

QString EmbeddedRussian()
{
    for (const auto &v : EspeakWorker::Instance().Voices())
        if (v.language == "ru")
            return QStringLiteral("eSpeak NG — %1").arg(QString::fromStdString(v.name));
    return QString();
}

} // namespace

class TestSpeechd : public QObject {
    Q_OBJECT

    PrivateSpeechService service_;

private slots:
    void initTestCase()
    {
        ResetTestHome();
        QVERIFY2(PrivateSpeechService::FliteInstalled(), "the flite module is missing: run scripts/install-deps");
        // Set before anything connects: the listing reads it from the environment.
        PrivateSpeechService::UseIt();
        if (SpawnMode())
            QVERIFY(PrivateSpeechService::WriteConfig(PrivateSpeechService::SpawnConfigDir()));
        else
            QVERIFY2(service_.Start(), "the private speech service did not come up");
    }

    void cleanupTestCase()
    {
        service_.Stop();
        if (SpawnMode())
            PrivateSpeechService::StopSpawned();
    }

    // Runs first: the listing starts with the first enumerator.
    void engineListGrowsLater()
    {
        // ONDRAVELIX_STORED_MODE=late: the stored choice is the service's first
        // voice, not listed at start-up; otherwise an embedded voice.
        const bool late = qEnvironmentVariable("ONDRAVELIX_STORED_MODE") == QLatin1String("late");
        const int embedded = int(EspeakWorker::Instance().Voices().size());
        QVERIFY(embedded > 1);
        const int stored = late ? embedded : 1;
        WriteSettingDword(QStringLiteral("TTSEngine"), std::uint32_t(stored));
        ReadingWindow w;
        QVERIFY(w.SetUp());
        QComboBox &list = w.list;
        SpeechObjects &speech = w.Speech();
        QStringList before;
        for (int i = 0; i < list.count(); ++i)
            before.append(list.itemText(i));
        const QString speaking = speech.SelectedMode->szModeName;
        if (list.count() == embedded)
            QCOMPARE(list.currentIndex(), late ? -1 : 1);
        // The window did not wait; the service's voices come later, also when
        // the program had to start the service first.
        QVERIFY(QTest::qWaitFor([&] { return list.count() > embedded; }, 30000));
        if (SpawnMode())
            QVERIFY2(PrivateSpeechService::SpawnedPid() > 0, "the program did not start the service");
        for (int i = 0; i < before.size(); ++i)
            QCOMPARE(list.itemText(i), before[i]);
        // Only the service's flite voice is appended: none of its own
        // espeak-ng module's thousands.
        QCOMPARE(list.count(), embedded + 1);
        QCOMPARE(list.itemText(embedded), FliteVoice);
        QCOMPARE(list.currentIndex(), stored);
        if (late) {
            // The stored choice is used as soon as it is listed.
            QCOMPARE(speech.SelectedMode->szModeName, list.itemText(stored));
        } else {
            QCOMPARE(speech.SelectedMode->szModeName, speaking);
            QCOMPARE(speaking, list.itemText(1));
        }
        QVERIFY(speech.Engine && speech.NotifySink && speech.EngineAttributes);
    }

    void eachVoiceOnceAndNoneOfTheEmbeddedEngines()
    {
        StartListingSpeechdModes();
        QVERIFY(WaitForSpeechdModes(30000));
        const std::vector<SpeechdMode> modes = *ListedSpeechdModes();
        QSet<QUuid> ids;
        QStringList names;
        for (const auto &m : modes) {
            QVERIFY(!m.module.startsWith(QLatin1String("espeak"), Qt::CaseInsensitive));
            QCOMPARE(m.info.identity, SpeechdIdentity(m.module, m.voice));
            QCOMPARE(m.info.gModeID, QUuid::createUuidV5(QUuid(), m.info.identity));
            ids.insert(m.info.gModeID);
            names.append(m.info.szModeName);
        }
        QCOMPARE(ids.size(), int(modes.size()));
        QCOMPARE(names, QStringList{FliteVoice});
        QVERIFY(!SpeechdModeMayStillCome(FliteIdentity));
    }

    void voicesBecomeModesThatSpeak()
    {
        QVERIFY(WaitForSpeechdModes(30000));
        const auto listed = ListedSpeechdModes();
        QVERIFY(!listed->empty());
        auto engine = CreateSpeechdEngine(listed->front());
        QVERIFY(engine);
        EventLog log;
        QVERIFY(engine->Register(&log, nullptr));
        QVERIFY(engine->QueryAttributes());
        log.Clear();
        QVERIFY(engine->TextData(QByteArray("A test.") + '\0'));
        QVERIFY(log.WaitFor("stop"));
        QCOMPARE(log.events, QStringList({"start", "stop"}));

        // A reset during speech gives the stop once.
        log.Clear();
        engine->TextData("This is a long sentence, which is going to be cut off in the middle by the test.");
        QVERIFY(log.WaitFor("start"));
        QVERIFY(engine->AudioReset());
        QVERIFY(log.WaitFor("stop", 3000));
        QTest::qWait(300);
        QCOMPARE(log.events, QStringList({"start", "stop"}));
    }

    void readsADocumentThroughItsPortions()
    {
        ReadingWindow w;
        QVERIFY(w.SetUpWith(FliteVoice));
        SetSpeechVolume(255);
        w.Speech().EngineAttributes->SpeedSet(255);   // fastest: a short test
        const QString text = QStringLiteral(
            "The first sentence of this text. The second one is a little longer than the first. "
            "And the third, the last sentence.");
        w.SetText(text);

        MonitorCapture capture;
        QVERIFY(capture.Start());
        QTest::qWait(200);
        Reading reading(w);
        reading.Run(FliteVoice);
        QTest::qWait(200);
        const auto samples = capture.Stop();

        QVERIFY2(reading.ended, "the reading did not end by itself");
        QCOMPARE(reading.shown.size(), 3);
        QCOMPARE(reading.shown[0].start, 0);
        QCOMPARE(reading.shown[1].start, 32);
        QCOMPARE(reading.shown[2].end, qsizetype(text.size()));
        QVERIFY(reading.named);
        QVERIFY(!w.fx.editor->IsReadOnly());
        QTRY_COMPARE(w.Activity(), QString());
        QVERIFY2(MonitorCapture::Rms(samples) > 100, qPrintable(QString::number(MonitorCapture::Rms(samples))));
    }

    void stopSilencesIt()
    {
        ReadingWindow w;
        QVERIFY(w.SetUpWith(FliteVoice));
        SetSpeechVolume(255);
        w.SetText(QStringLiteral("This is a long sentence, which the voice takes several seconds to say, so that "
                                 "the test can stop it in the middle and hear that it has really gone quiet. "
                                 "A second sentence follows it."));
        MonitorCapture capture;
        QVERIFY(capture.Start());
        QTest::qWait(200);
        w.Reader().StartReading();
        QVERIFY(QTest::qWaitFor([&] { return w.Activity().startsWith(QStringLiteral(" Читает:  ")); }, 10000));
        QTest::qWait(600);
        const ReadingAloud::PortionRange portion = w.Reader().LastPortion();
        QVERIFY(w.Reader().StopReading());
        QVERIFY(!AppState.Speaking);
        QTest::qWait(800);
        const auto heard = capture.Stop();
        // Nothing goes on after the stop.
        QVERIFY(!AppState.Speaking);
        QCOMPARE(w.Reader().LastPortion().start, portion.start);
        QCOMPARE(w.Activity(), QString());
        const std::size_t tail = std::size_t(MonitorCapture::Rate) / 2;   // the last 500 ms
        QVERIFY(heard.size() > tail);
        QVERIFY2(MonitorCapture::Rms(heard, 0, heard.size() - tail) > 300, "speech was heard");
        QVERIFY2(MonitorCapture::Rms(heard, heard.size() - tail, heard.size()) < 5, "silent after the stop");
    }

    // The MediaBar's speed and pitch sliders (here their stored positions)
    // act on the service's voice.
    void speedAndPitchSlidersActOnIt()
    {
        ReadingWindow w;
        QVERIFY(w.SetUpWith(FliteVoice));
        EventLog log;
        std::uint32_t key = 0;
        QVERIFY(w.Speech().Engine->Register(&log, &key));
        // One sentence spoken with the sliders at these positions: its sound
        // and how long it took.
        auto say = [&](int speed, int pitch, qint64 *took) {
            WriteSettingDword(QStringLiteral("SpeedPosition"), std::uint32_t(speed));
            WriteSettingDword(QStringLiteral("PitchPosition"), std::uint32_t(pitch));
            w.fx.voice.ApplyStoredVoicePositions();
            MonitorCapture capture;
            if (!capture.Start())
                return std::vector<std::int16_t>();
            QTest::qWait(150);
            log.Clear();
            w.Speech().Engine->TextData("One, two, three.");
            log.WaitFor("stop");
            *took = log.TimeOf("stop") - log.TimeOf("start");
            QTest::qWait(150);
            return capture.Stop();
        };
        // A position is 255 - value: position 255 is the slowest and lowest.
        qint64 slow = 0, normal = 0, fast = 0, took = 0;
        say(255, 128, &slow);
        say(128, 128, &normal);
        say(0, 128, &fast);
        QVERIFY2(slow > normal * 4 / 3 && normal > fast * 4 / 3,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(slow).arg(normal).arg(fast)));
        // The voice's fundamental: the median over its voiced stretches of
        // the strongest autocorrelation lag between 2.5 and 20 ms.
        auto fundamental = [](const std::vector<std::int16_t> &s) {
            const int rate = MonitorCapture::Rate, frame = rate / 25;
            std::vector<double> found;
            for (std::size_t at = 0; at + 2 * frame <= s.size(); at += frame) {
                if (MonitorCapture::Rms(s, at, at + frame) < 500)
                    continue;
                int best = 0;
                double bestScore = 0;
                for (int lag = rate / 400; lag <= rate / 50; ++lag) {
                    double score = 0;
                    for (int i = 0; i < frame; ++i)
                        score += double(s[at + i]) * s[at + i + lag];
                    if (score > bestScore) {
                        bestScore = score;
                        best = lag;
                    }
                }
                if (best)
                    found.push_back(double(rate) / best);
            }
            if (found.empty())
                return 0.0;
            std::nth_element(found.begin(), found.begin() + found.size() / 2, found.end());
            return found[found.size() / 2];
        };
        // Heard again once when the order does not hold: under a loaded
        // machine the capture can skip, and the estimate then lands on a
        // harmonic (seen once in a dozen parallel runs: 205, 101, 182 Hz).
        QStringList heard;
        bool ordered = false;
        for (int attempt = 0; attempt < 2 && !ordered; ++attempt) {
            const double low = fundamental(say(0, 255, &took)), middle = fundamental(say(0, 128, &took)),
                         high = fundamental(say(0, 0, &took));
            ordered = low > 0 && middle > low * 1.2 && high > middle * 1.2;
            heard << QStringLiteral("%1 %2 %3").arg(low).arg(middle).arg(high);
        }
        QVERIFY2(ordered, qPrintable(heard.join(QStringLiteral("; "))));
        w.Speech().Engine->UnRegister(key);
        for (const char *name : {"SpeedPosition", "PitchPosition"})
            WriteSettingDword(QLatin1String(name), 128);
    }

    // The volume slider reaches the service's voices as the service's volume,
    // its middle being the service's default. The flite module ignores that
    // volume, so the service's own espeak-ng module, which applies it, speaks
    // here.
    void volumeSliderActsOnTheServicesVolume()
    {
        SpeechdMode mode;
        mode.module = QStringLiteral("espeak-ng");
        mode.voice = QStringLiteral("Russian");
        auto engine = CreateSpeechdEngine(mode);
        QVERIFY(engine);
        EventLog log;
        QVERIFY(engine->Register(&log, nullptr));
        engine->QueryAttributes()->SpeedSet(255);   // fastest: a short test
        SpeechObjects speech;
        VoiceControls voice(speech);
        auto level = [&](int position) {
            WriteSettingDword(QStringLiteral("VolumePosition"), std::uint32_t(position));
            voice.ApplyVolume();
            MonitorCapture capture;
            if (!capture.Start())
                return -1.0;
            QTest::qWait(150);
            log.Clear();
            engine->TextData(UnicodeToWin1251(u"Проверка громкости."));
            log.WaitFor("stop");
            QTest::qWait(150);
            return MonitorCapture::Rms(capture.Stop());
        };
        // Position 255 - value: 255 is silent (-100), 128 the default (100
        // here), 0 the loudest (100).
        const double none = level(255), soft = level(200), middle = level(128), full = level(0);
        WriteSettingDword(QStringLiteral("VolumePosition"), 128);
        voice.ApplyVolume();
        QVERIFY2(none < 5 && soft > 50 && soft < middle * 0.6 && middle > 300 && full > middle * 0.9,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(none).arg(soft).arg(middle).arg(full)));
    }

    // The stored voice is not listed and the listing has already finished:
    // the default Russian voice at once, and the status bar says so.
    void aVoiceThatIsGoneFallsBackAtOnce_data()
    {
        QTest::addColumn<QString>("identity");
        QTest::newRow("service's") << QStringLiteral("speechd:flite/gone");
        QTest::newRow("embedded") << QStringLiteral("espeak-ng:gone");
    }
    void aVoiceThatIsGoneFallsBackAtOnce()
    {
        QFETCH(QString, identity);
        QVERIFY(WaitForSpeechdModes(30000));
        WriteSettingString(QStringLiteral("TTSVoice"), identity);
        WriteSettingDword(QStringLiteral("TTSEngine"), 5);
        ReadingWindow w;
        QVERIFY(w.SetUp());
        QVERIFY(!w.Engines().AwaitingStoredVoice());
        QCOMPARE(w.list.currentIndex(), 0);
        QCOMPARE(w.Speech().SelectedMode->szModeName, EmbeddedRussian());
        QCOMPARE(w.Activity(), StoredVoice::MissingText(identity));
        QCOMPARE(Get<Setting::TTSEngine>(), 0u);
        QCOMPARE(StoredVoice::Identity(), identity);
    }

    // The listing ends between the start-up taking the modes listed so far
    // and looking for the stored voice among them: the voice is awaited and
    // comes with the listing, not given up for the default.
    void aVoiceListedJustAfterTheModesWereTakenIsAwaited()
    {
        QVERIFY(WaitForSpeechdModes(30000));
        WriteSettingString(QStringLiteral("TTSVoice"), FliteIdentity);
        std::vector<TTSMODEINFO> all, embeddedOnly;
        const auto modes = CreateModeEnumerator();
        TTSMODEINFO m;
        while (modes->Next(1, &m) == 1) {
            all.push_back(m);
            if (!m.identity.startsWith(QLatin1String("speechd:")))
                embeddedOnly.push_back(m);
        }
        const auto flite = std::find_if(all.begin(), all.end(), [](const TTSMODEINFO &r) { return r.identity == FliteIdentity; });
        QVERIFY(flite != all.end());
        TestUiHost host;
        StoredVoice stored(host);
        int selected = -1;
        QCOMPARE(stored.StartupIndex(embeddedOnly, [&selected](int index) {
                     selected = index;
                     return true;
                 }),
                 0);
        QVERIFY(stored.Awaiting());
        QVERIFY(stored.Listed(all));
        QTRY_VERIFY(!stored.Awaiting());
        QCOMPARE(selected, int(flite - all.begin()));
        QCOMPARE(StoredVoice::Identity(), FliteIdentity);
        QVERIFY(host.Activity().isEmpty());
    }

    // Select, quit, start, read: a fresh process lists the service anew and
    // must wait for its voices.
    void theChoiceSurvivesARestart_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("silentService");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("status");
        QTest::newRow("chosen voice") << QString() << false << FliteVoice << QString();
        QTest::newRow("voice gone") << QStringLiteral("speechd:flite/gone") << false << EmbeddedRussian()
                                    << StoredVoice::MissingText(QStringLiteral("speechd:flite/gone"));
        QTest::newRow("service silent") << FliteIdentity << true << EmbeddedRussian()
                                        << StoredVoice::MissingText(FliteIdentity);
    }
    void theChoiceSurvivesARestart()
    {
        QFETCH(QString, stored);
        QFETCH(bool, silentService);
        QFETCH(QString, expected);
        QFETCH(QString, status);
        QVERIFY(WaitForSpeechdModes(30000));
        if (stored.isEmpty()) {
            // The user's choice, then the program ends.
            WriteSettingString(QStringLiteral("TTSVoice"), QString());
            WriteSettingDword(QStringLiteral("TTSEngine"), 0);
            ReadingWindow w;
            QVERIFY(w.SetUp());
            QTRY_VERIFY(w.list.findText(FliteVoice) >= 0);
            QVERIFY(w.Choose(FliteVoice));
            QCOMPARE(StoredVoice::Identity(), FliteIdentity);
            QCOMPARE(int(Get<Setting::TTSEngine>()), w.list.findText(FliteVoice));
        } else {
            WriteSettingString(QStringLiteral("TTSVoice"), stored);
            WriteSettingDword(QStringLiteral("TTSEngine"), 3);
        }

        // A service that takes connections and never answers.
        QLocalServer silent;
        QList<QLocalSocket *> held;
        const QString silentPath = TestHome() + QStringLiteral("/silent.sock");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (silentService) {
            QLocalServer::removeServer(silentPath);
            QVERIFY(silent.listen(silentPath));
            QObject::connect(&silent, &QLocalServer::newConnection,
                             [&] { held << silent.nextPendingConnection(); });
            env.insert(QStringLiteral("SPEECHD_ADDRESS"), QStringLiteral("unix_socket:") + silentPath);
        }
        env.insert(QStringLiteral("ONDRAVELIX_STARTUP_CHILD"), QStringLiteral("1"));
        env.insert(QStringLiteral("ONDRAVELIX_EXPECT_MODE"), expected);
        env.insert(QStringLiteral("ONDRAVELIX_EXPECT_STATUS"), status);
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted(5000));
        QVERIFY(QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, 60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        if (silentService)
            QVERIFY2(!held.isEmpty(), "the program did not try the service");
    }
};

// The program started anew with the stored choice (run by
// theChoiceSurvivesARestart), asked at once to read, as by "-read" on the
// command line: the reading waits until the voice is settled, then reads with
// the voice expected, and the status bar has said what it should.
class StartupChild : public QObject {
    Q_OBJECT
private slots:
    void readsWithTheStoredVoice()
    {
        const QString expected = qEnvironmentVariable("ONDRAVELIX_EXPECT_MODE");
        const QString status = qEnvironmentVariable("ONDRAVELIX_EXPECT_STATUS");
        QVERIFY(!expected.isEmpty());
        ReadingWindow w;
        w.SetText(QStringLiteral("A short test of the voice. And this is its second sentence."));
        QVERIFY(w.SetUp());
        SetSpeechVolume(255);
        QString settledWith, statusThen;
        Reading reading(w);
        reading.Watch(expected);
        w.Engines().WhenStoredVoiceSettled([&] {
            settledWith = w.Speech().SelectedMode->szModeName;
            statusThen = w.Activity();
            w.Reader().StartReading();
        });
        QVERIFY(QTest::qWaitFor([&] { return !settledWith.isEmpty(); }, StoredVoice::WaitMs + 5000));
        QVERIFY(!w.Engines().AwaitingStoredVoice());
        QCOMPARE(settledWith, expected);
        QCOMPARE(statusThen, status);
        QCOMPARE(w.list.currentText(), expected);
        QCOMPARE(int(Get<Setting::TTSEngine>()), w.list.currentIndex());
        QVERIFY(AppState.Speaking);
        reading.WaitForEnd();
        QVERIFY2(reading.ended, "the reading did not end by itself");
        QCOMPARE(reading.shown.size(), 2);
        QVERIFY(reading.named);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("ONDRAVELIX_STARTUP_CHILD")) {
        StartupChild child;
        return QTest::qExec(&child, argc, argv);
    }
    TestSpeechd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_speechd.moc"
