#include "shell/StatusBar.h"
#include "reading/RecordingControl.h"
#include "recording/Mp3Writer.h"
#include "core/AppState.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowProc.h"
#include "core/SettingsStore.h"

#include "support/Mp3Probe.h"
#include "support/TestHome.h"

#include <QProcess>
#include <QTest>
#include <cmath>
#include <vector>

namespace {

// Plays a second of a 440 Hz tone into the default output.
bool PlayTone(const QString &dir)
{
    const QString raw = dir + QStringLiteral("/tone.raw");
    QFile f(raw);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    std::vector<std::int16_t> pcm(44100);
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = std::int16_t(8000 * std::sin(2 * M_PI * 440 * double(i) / 44100));
    f.write(reinterpret_cast<const char *>(pcm.data()), qint64(pcm.size() * 2));
    f.close();
    return QProcess::execute(QStringLiteral("paplay"),
                             {QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                              QStringLiteral("--rate=44100"), QStringLiteral("--channels=1"), raw})
           == 0;
}

} // namespace

class TestRecordingControl : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void recordsUntilStopped();
    void fileCannotBeCreated();
    void failedRecorderIsBuiltAgain();
    void exitDuringRecording();
    void replacedOnlyAfterTheRecording();
    // Last: the server stops serving clients.
    void serverGoesAway();

private:
    QString dir_;
};

void TestRecordingControl::init()
{
    ResetTestHome();
    AppState = AppStateRecord{};
    dir_ = TestHome() + QStringLiteral("/out");
    QDir().mkpath(dir_);
    AppState.MainWindow = new TMainWindow;
    QVERIFY(CreateStatusBar());
    AppState.CurrentFile = NonameFile;
    AppState.Mp3File = dir_ + QStringLiteral("/rec.mp3");
    AppState.Bitrate = 9;   // mono, 128 kbit/s
    // Blocks of 8 KB, a tenth of a second of mono.
    WriteSettingDword(QStringLiteral("Mp3Buffer"), 8);
    CreateRecordingObjects();
    QVERIFY(AppState.Recorder && AppState.Recorder->Ok);
}

void TestRecordingControl::cleanup()
{
    FreeRecordingObjects();
    delete AppState.MainWindow;
    AppState = AppStateRecord{};
}

void TestRecordingControl::recordsUntilStopped()
{
    StartRecording();
    QVERIFY(AppState.Recording);
    QCOMPARE(StatusPart(6), QStringLiteral(" Идет запись: 0 Kb"));
    QTRY_COMPARE(StatusPart(6), QStringLiteral(" Идет запись: 0.0 Kb"));
    TWR *recorder = AppState.Recorder;
    QTRY_VERIFY(recorder->DoneCount > 2);

    // A second start while recording changes nothing.
    const int done = recorder->DoneCount;
    StartRecording();
    QCOMPARE(AppState.Recorder, recorder);
    QVERIFY(recorder->DoneCount >= done);

    QVERIFY(PlayTone(TestHome()));
    QTRY_VERIFY(StatusPart(6) != QStringLiteral(" Идет запись: 0.0 Kb"));
    QVERIFY(StatusPart(6).startsWith(QStringLiteral(" Идет запись: ")));
    StopRecording();
    QVERIFY(!AppState.Recording);
    QVERIFY(!recorder->Opened);
    // The progress the last blocks posted comes first; the part ends empty.
    QTRY_COMPARE(StatusPart(6), QString());
    QTest::qWait(100);
    QCOMPARE(StatusPart(6), QString());

    const DecodedPcm d = DecodeMp3(AppState.Mp3File, dir_ + QStringLiteral("/rec.wav"));
    QVERIFY2(d.ok, qPrintable(d.error));
    QCOMPARE(d.channels, 1);
    QCOMPARE(d.rate, 44100);
    QVERIFY2(d.frames() > 44100, qPrintable(QString::number(d.frames())));
    QVERIFY(d.Rms() > 1000);
}

// Said at once in part 6, and nothing runs that records nothing.
void TestRecordingControl::fileCannotBeCreated()
{
    AppState.Mp3File = dir_ + QStringLiteral("/missing/rec.mp3");
    StartRecording();
    QVERIFY(!AppState.Recording);
    QVERIFY(!AppState.Recorder->Opened);
    const QString text = StatusPart(6);
    QVERIFY2(text.startsWith(QStringLiteral(" Запись невозможна: ")) && text.contains(QStringLiteral("rec.mp3")),
             qPrintable(text));
    QTest::qWait(100);
    QCOMPARE(StatusPart(6), text);   // no progress shows up later
    QVERIFY(!QFile::exists(AppState.Mp3File));
}

void TestRecordingControl::failedRecorderIsBuiltAgain()
{
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:" + TestHome().toLocal8Bit() + "/no-such-socket");
    FreeRecordingObjects();
    CreateRecordingObjects();
    QVERIFY(!AppState.Recorder->Ok);
    StartRecording();
    QVERIFY(!AppState.Recording);
    QCOMPARE(StatusPart(6), QStringLiteral(" Запись невозможна: Не найдено устройств, способных записывать звук"));

    // The server is back: the next start builds a working recorder.
    qputenv("PULSE_SERVER", server);
    StartRecording();
    QVERIFY(AppState.Recording);
    QVERIFY(AppState.Recorder->Ok);
    QCOMPARE(AppState.Recorder->BufferSize, 8 * 1024);
    QCOMPARE(AppState.Recorder->BufferCount, 4);
    StopRecording();
}

// The capture is stopped and the file finished before the recorder goes.
void TestRecordingControl::exitDuringRecording()
{
    StartRecording();
    QTRY_VERIFY(AppState.Recorder->DoneCount > 3);
    FreeRecordingObjects();
    QVERIFY(!AppState.Recording);
    QVERIFY(!AppState.Recorder);
    QVERIFY(!AppState.Stopwatch);
    QFile f(AppState.Mp3File);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray file = f.readAll();
    bool ok = false;
    const auto frames = ParseMp3Frames(file, 193, &ok);
    QVERIFY(ok);
    QVERIFY(frames.size() > 10);
}

void TestRecordingControl::replacedOnlyAfterTheRecording()
{
    StartRecording();
    TWR *running = AppState.Recorder;
    QTRY_VERIFY(running->DoneCount > 1);
    ReplaceRecorder(4096, 2);
    QCOMPARE(AppState.Recorder, running);
    QVERIFY(running->Opened);
    StopRecording();
    QVERIFY(AppState.Recorder);
    QCOMPARE(AppState.Recorder->BufferSize, 4096);
    QCOMPARE(AppState.Recorder->BufferCount, 2);
    QVERIFY(!AppState.Recorder->Opened);

    // Without a recording the replacement is immediate.
    ReplaceRecorder(16384, 3);
    QCOMPARE(AppState.Recorder->BufferSize, 16384);
}

// The recording ends by itself, its file finished, and part 6 says why.
void TestRecordingControl::serverGoesAway()
{
    StartRecording();
    QTRY_VERIFY(AppState.Recorder->DoneCount > 3);
    QCOMPARE(QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("unload-module"),
                                                         QStringLiteral("module-native-protocol-unix")}),
             0);
    QTRY_VERIFY(!AppState.Recording);
    QVERIFY(!AppState.Recorder->Opened);
    QTRY_COMPARE(StatusPart(6), QStringLiteral(" Запись прервана: звуковой сервер недоступен"));
    const DecodedPcm d = DecodeMp3(AppState.Mp3File, dir_ + QStringLiteral("/rec.wav"));
    QVERIFY2(d.ok, qPrintable(d.error));
    QVERIFY(d.frames() > 3 * 2048);
}

QTEST_MAIN(TestRecordingControl)
#include "tst_recordingcontrol.moc"
