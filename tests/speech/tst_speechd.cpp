// The system's speech service: its voices become further modes, and one of
// them speaks with AudioStart and AudioStop. Skipped when the service cannot
// run here.
#include "support/TestHome.h"
#include "encodings/CodePages.h"
#include "core/AppState.h"
#include "core/SettingsStore.h"
#include "reading/EngineSelection.h"
#include "speech/EspeakWorker.h"
#include "speech/SpeechObjects.h"
#include "speech/SpeechdModes.h"

#include <QComboBox>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

class EventLog : public ITTSNotifySink {
public:
    int AttribChanged(int) override { return 1; }
    int AudioStart(std::uint64_t) override { events.append("start"); return 1; }
    int AudioStop(std::uint64_t) override { events.append("stop"); return 0; }
    int Visual(std::uint64_t) override { return 1; }
    QStringList events;
};

// A sink for a listing that no reading listens to.
class QuietSink : public EventLog {};

} // namespace

class TestSpeechd : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QProcess daemon_;

private slots:
    void initTestCase()
    {
        ResetTestHome();
        QVERIFY(dir_.isValid());
        const QString socket = dir_.filePath("speechd.sock");
        // The listing reads the address from the environment: set it before
        // anything connects.
        qputenv("SPEECHD_ADDRESS", ("unix_socket:" + socket).toUtf8());
        daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        daemon_.start(QStringLiteral("speech-dispatcher"),
                      {"-s", "-t", "0", "-c", "unix_socket", "-S", socket, "-P", dir_.filePath("pid"), "-L",
                       dir_.path()});
        if (!daemon_.waitForStarted(3000))
            QSKIP("speech-dispatcher cannot be started here");
        if (!QTest::qWaitFor([&] { return QFile::exists(socket) || daemon_.state() != QProcess::Running; }, 10000)
            || daemon_.state() != QProcess::Running)
            QSKIP("speech-dispatcher did not come up");
    }

    void cleanupTestCase()
    {
        daemon_.terminate();
        if (!daemon_.waitForFinished(3000))
            daemon_.kill();
        daemon_.waitForFinished(3000);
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
        QComboBox list;
        SpeechObjects speech;
        EngineSelection engines(speech, [] { return std::make_unique<QuietSink>(); });
        engines.SetEngineList(&list);
        QVERIFY(engines.SetUpSpeech());
        AppState.SpeechAvailable = true;
        QStringList before;
        for (int i = 0; i < list.count(); ++i)
            before.append(list.itemText(i));
        const QString speaking = speech.SelectedMode->szModeName;
        if (list.count() == embedded) {
            QCOMPARE(list.currentIndex(), late ? -1 : 1);
            if (!QTest::qWaitFor([&] { return list.count() > embedded; }, 30000)) {
                engines.ReleaseSpeech();
                AppState.SpeechAvailable = false;
                QSKIP("the service offers no voices here");
            }
        }
        QVERIFY(list.count() > embedded);
        for (int i = 0; i < before.size(); ++i)
            QCOMPARE(list.itemText(i), before[i]);
        QCOMPARE(list.currentIndex(), stored);
        if (late) {
            // The stored choice is used as soon as it is listed.
            QCOMPARE(speech.SelectedMode->szModeName, list.itemText(stored));
        } else {
            QCOMPARE(speech.SelectedMode->szModeName, speaking);
            QCOMPARE(speaking, list.itemText(1));
        }
        QVERIFY(speech.Engine && speech.NotifySink && speech.EngineAttributes);
        engines.ReleaseSpeech();
        AppState.SpeechAvailable = false;
    }

    void voicesBecomeModesThatSpeak()
    {
        StartListingSpeechdModes();
        QVERIFY(WaitForSpeechdModes(30000));
        const std::vector<SpeechdMode> modes = *ListedSpeechdModes();
        if (modes.empty())
            QSKIP("the service offers no voices here");
        QSet<QUuid> ids;
        for (const auto &m : modes) {
            QVERIFY(!m.info.szModeName.isEmpty());
            QVERIFY(m.info.szModeName.contains(m.voice));
            ids.insert(m.info.gModeID);
        }
        QCOMPARE(ids.size(), int(modes.size()));

        auto it = std::find_if(modes.begin(), modes.end(), [](const SpeechdMode &m) {
            return m.language.startsWith(QLatin1String("ru"));
        });
        const SpeechdMode &mode = it != modes.end() ? *it : modes.front();
        auto engine = CreateSpeechdEngine(mode);
        QVERIFY(engine);
        EventLog log;
        QVERIFY(engine->Register(&log, nullptr));
        QVERIFY(engine->QueryAttributes());
        QVERIFY(engine->TextData(UnicodeToWin1251(u"Проверка.") + '\0'));
        if (!QTest::qWaitFor([&] { return log.events.contains("stop"); }, 15000))
            QSKIP("the service's voice did not report its end here");
        QCOMPARE(log.events, QStringList({"start", "stop"}));

        // A reset during speech gives the stop once.
        log.events.clear();
        engine->TextData(UnicodeToWin1251(u"Это длинное предложение, которое будет прервано на середине."));
        QVERIFY(QTest::qWaitFor([&] { return log.events.contains("start"); }, 10000));
        QVERIFY(engine->AudioReset());
        QVERIFY(QTest::qWaitFor([&] { return log.events.contains("stop"); }, 3000));
        QTest::qWait(300);
        QCOMPARE(log.events, QStringList({"start", "stop"}));
    }
};

QTEST_MAIN(TestSpeechd)
#include "tst_speechd.moc"
