// The stored voice at start, through the real window and the real program: a
// voice of the speech service chosen in the window, the program ended, then
// started again with a document and "-read": the same voice reads it from the
// start, never the default voice first. The service is a private one started
// by the test; which voice plays is told by whose stream the sound server
// carries (the program's own for the embedded engine, the service's for its
// voices).
#include "core/AppState.h"
#include "core/Settings.h"
#include "core/SettingsStore.h"
#include "reading/EngineList.h"
#include "reading/EngineSelection.h"
#include "reading/StoredVoice.h"
#include "shell/Shutdown.h"
#include "speech/SpeechObjects.h"
#include "support/MonitorCapture.h"
#include "support/PrivateSpeechService.h"
#include "support/ProgramProcess.h"
#include "support/TestHome.h"
#include "support/TestWindow.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString FliteVoice = QStringLiteral("flite — kal16 (en)");
const QString FliteIdentity = QStringLiteral("speechd:flite/kal16");

// The programs whose streams the private sound server plays now.
QSet<QString> PlayingPrograms()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    if (!pactl.waitForFinished(3000))
        return {};
    QSet<QString> programs;
    static const QRegularExpression binary(QStringLiteral("application\\.process\\.binary = \"([^\"]*)\""));
    auto it = binary.globalMatch(QString::fromUtf8(pactl.readAllStandardOutput()));
    while (it.hasNext())
        programs.insert(it.next().captured(1));
    return programs;
}

bool IsTheProgram(const QString &binary)
{
    return binary == QFileInfo(ProgramBinary()).fileName();
}

// Stops and releases the window as the program's end does.
void Quit(TestWindow *&window)
{
    Shutdown(*window);
    delete window;
    window = nullptr;
    AppState = AppStateRecord{};
}

} // namespace

class TestStartupVoice : public QObject {
    Q_OBJECT
    PrivateSpeechService service_;

private slots:
    void initTestCase()
    {
        ResetTestHome();
        QVERIFY2(PrivateSpeechService::FliteInstalled(), "the flite module is missing: run scripts/install-deps");
        // Set before anything connects; the programs started inherit it.
        PrivateSpeechService::UseIt();
    }
    void cleanupTestCase() { service_.Stop(); }

    // Select, quit, start with "-read": the reading is the stored voice's
    // from its first sound.
    void theStoredVoiceReadsFromTheStart_data()
    {
        QTest::addColumn<QString>("stored");   // empty: chosen in the window first
        QTest::addColumn<bool>("serviceReads");
        QTest::addColumn<bool>("handedOver");   // "-read" from a second start, while the voice is awaited
        QTest::newRow("chosen voice") << QString() << true << false;
        QTest::newRow("voice gone") << QStringLiteral("speechd:flite/gone") << false << false;
        QTest::newRow("chosen voice, handed over") << QString() << true << true;
    }
    void theStoredVoiceReadsFromTheStart()
    {
        QFETCH(QString, stored);
        QFETCH(bool, serviceReads);
        QFETCH(bool, handedOver);
        ResetTestHome();
        // A service of its own for each case: the streams of the last one's
        // voices go with it.
        service_.Stop();
        QVERIFY2(service_.Start(), "the private speech service did not come up");
        if (stored.isEmpty()) {
            auto *window = new TestWindow;
            QVERIFY(window->CreateWindows());
            window->SetUpSpeech();
            window->ApplyStartupSettings();
            QVERIFY(AppState.SpeechAvailable);
            QComboBox *list = window->EngineListWindow();
            QTRY_VERIFY_WITH_TIMEOUT(list->findText(FliteVoice) >= 0, 30000);
            list->setCurrentIndex(list->findText(FliteVoice));
            window->EngineListControl()->SelEndOk();
            QCOMPARE(window->Speech().SelectedMode->szModeName, FliteVoice);
            Quit(window);
            QCOMPARE(StoredVoice::Identity(), FliteIdentity);
            // The service anew, as after a new login: its streams now are the
            // program's reading.
            service_.Stop();
            QVERIFY(service_.Start());
        } else {
            Set<Setting::TTSVoice>(stored);
            Set<Setting::TTSEngine>(3);
        }

        QTemporaryDir dir;
        QFile book(dir.filePath(QStringLiteral("book.txt")));
        QVERIFY(book.open(QIODevice::WriteOnly));
        book.write("A short book for the test of the voice. It has a second sentence, "
                   "and a third one, so that the reading lasts a few seconds.");
        book.close();
        MonitorCapture capture;
        QVERIFY(capture.Start());
        QProcess program;
        program.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.setWorkingDirectory(dir.path());
        const QStringList readTheBook{QStringLiteral("book.txt"), QStringLiteral("-read")};
        // The service's voices come only when the test lets them.
        if (handedOver)
            service_.Pause(true);
        program.start(ProgramBinary(), handedOver ? QStringList() : readTheBook);
        QVERIFY(program.waitForStarted(5000));
        if (handedOver) {
            // The second start hands its command line over while the first
            // still awaits the stored voice; a reading begun now would be
            // the default voice's.
            // (The service goes on before anything can fail.)
            bool handed = WaitForInstance();
            QProcess second;
            if (handed) {
                second.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
                second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                second.setWorkingDirectory(dir.path());
                second.start(ProgramBinary(), readTheBook);
                handed = second.waitForFinished(15000) && second.exitCode() == 0;
                QTest::qWait(1000);
            }
            service_.Pause(false);
            QVERIFY(handed);
        }

        // Whose streams play, from the start until the reader has been heard
        // for a while.
        QSet<QString> heard;
        QElapsedTimer clock;
        clock.start();
        qint64 readerSince = -1;
        while (clock.elapsed() < 30000 && (readerSince < 0 || clock.elapsed() - readerSince < 1500)) {
            const QSet<QString> now = PlayingPrograms();
            heard.unite(now);
            const bool reader = std::any_of(now.begin(), now.end(), [&](const QString &b) {
                return IsTheProgram(b) != serviceReads;
            });
            if (reader && readerSince < 0)
                readerSince = clock.elapsed();
            QTest::qWait(40);
        }
        const auto samples = capture.Stop();
        QProcess exit;
        StartProgram(exit, {QStringLiteral("-exit")});
        QVERIFY(exit.waitForFinished(15000));
        QVERIFY(program.waitForFinished(15000));
        QCOMPARE(program.exitCode(), 0);

        const QStringList names(heard.begin(), heard.end());
        QVERIFY2(readerSince >= 0, qPrintable(QStringLiteral("the reader was never heard: ") + names.join(',')));
        qInfo("the reader's stream came %lld ms after the start", readerSince);
        QVERIFY2(MonitorCapture::Rms(samples) > 100, qPrintable(QString::number(MonitorCapture::Rms(samples))));
        for (const QString &b : names)
            QVERIFY2(IsTheProgram(b) != serviceReads, qPrintable(QStringLiteral("also heard: ") + b));
        // The choice is kept as it was.
        QCOMPARE(StoredVoice::Identity(), stored.isEmpty() ? FliteIdentity : stored);
    }

    // A stored voice of the service that is not listed: once the service's
    // voices are in, the Russian default is shown and in use, and the
    // window's status bar says which voice is missing.
    void aVoiceThatIsGoneIsSaidInTheStatusBar()
    {
        ResetTestHome();
        const QString gone = QStringLiteral("speechd:flite/gone");
        Set<Setting::TTSVoice>(gone);
        Set<Setting::TTSEngine>(5);
        auto *window = new TestWindow;
        QVERIFY(window->CreateWindows());
        window->SetUpSpeech();
        window->ApplyStartupSettings();
        QVERIFY(AppState.SpeechAvailable);
        QTRY_VERIFY_WITH_TIMEOUT(!window->Engines()->AwaitingStoredVoice(), StoredVoice::WaitMs + 5000);
        QCOMPARE(window->StatusPartText(StatusPart::Activity), StoredVoice::MissingText(gone));
        QCOMPARE(window->EngineListWindow()->currentIndex(), 0);
        QCOMPARE(window->Speech().SelectedMode->szModeName, window->EngineListWindow()->itemText(0));
        QVERIFY(window->Speech().SelectedMode->identity.startsWith(QLatin1String("espeak-ng:")));
        QCOMPARE(Get<Setting::TTSEngine>(), 0u);
        QCOMPARE(StoredVoice::Identity(), gone);
        Quit(window);
    }
};

QTEST_MAIN(TestStartupVoice)
#include "tst_startupvoice.moc"
