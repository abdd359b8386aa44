#include "reading/RecordingControl.h"
#include "recording/Mp3Writer.h"
#include "core/AppState.h"
#include "core/SettingsStore.h"

#include "support/Mp3Probe.h"
#include "support/ReadingFixture.h"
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
    void aRelativeFileGoesBesideTheDocument();
    void fileCannotBeCreated();
    void failedRecorderIsBuiltAgain();
    void exitDuringRecording();
    void replacedOnlyAfterTheRecording();
    void aRecordingThatCannotStartLeavesTheFile_data();
    void aRecordingThatCannotStartLeavesTheFile();
    void mp3BufferIsTakenWithinItsRange_data();
    void mp3BufferIsTakenWithinItsRange();
    // Last: the server stops serving clients.
    void serverGoesAway();

private:
    ReadingFixture fx_;
    QString dir_;
    const QString startedIn_ = QDir::currentPath();
};

void TestRecordingControl::init()
{
    fx_.SetUp();
    dir_ = TestHome() + QStringLiteral("/out");
    QDir().mkpath(dir_);
    AppState.Mp3File = dir_ + QStringLiteral("/rec.mp3");
    AppState.Bitrate = 9;   // mono, 128 kbit/s
    // Blocks of 8 KB, a tenth of a second of mono.
    WriteSettingDword(QStringLiteral("Mp3Buffer"), 8);
    fx_.CreateRecording();
    QVERIFY(fx_.recording->Recorder() && fx_.recording->Recorder()->Ok);
}

void TestRecordingControl::cleanup()
{
    fx_.TearDown();
    // The fixture's document and the process's folder outlive the case.
    fx_.document.SetCurrentFile(NonameFile);
    QDir::setCurrent(startedIn_);
}

void TestRecordingControl::recordsUntilStopped()
{
    fx_.recording->StartRecording();
    QVERIFY(AppState.Recording);
    QCOMPARE(fx_.host.Activity(), QStringLiteral(" Идет запись: 0 Kb"));
    QTRY_COMPARE(fx_.host.Activity(), QStringLiteral(" Идет запись: 0.0 Kb"));
    Mp3Writer *recorder = fx_.recording->Recorder();
    QTRY_VERIFY(recorder->DoneCount > 2);

    // A second start while recording changes nothing.
    const int done = recorder->DoneCount;
    fx_.recording->StartRecording();
    QCOMPARE(fx_.recording->Recorder(), recorder);
    QVERIFY(recorder->DoneCount >= done);

    QVERIFY(PlayTone(TestHome()));
    QTRY_VERIFY(fx_.host.Activity() != QStringLiteral(" Идет запись: 0.0 Kb"));
    QVERIFY(fx_.host.Activity().startsWith(QStringLiteral(" Идет запись: ")));
    fx_.recording->StopRecording();
    QVERIFY(!AppState.Recording);
    QVERIFY(!recorder->Opened);
    // The progress the last blocks posted comes first; the part ends naming the file.
    const QString written = QStringLiteral(" Записан файл: ") + AppState.Mp3File;
    QTRY_COMPARE(fx_.host.Activity(), written);
    QTest::qWait(100);
    QCOMPARE(fx_.host.Activity(), written);

    const DecodedPcm d = DecodeMp3(AppState.Mp3File, dir_ + QStringLiteral("/rec.wav"));
    QVERIFY2(d.ok, qPrintable(d.error));
    QCOMPARE(d.channels, 1);
    QCOMPARE(d.rate, 44100);
    QVERIFY2(d.frames() > 44100, qPrintable(QString::number(d.frames())));
    QVERIFY(d.Rms() > 1000);
}

// A relative "Mp3File" lands beside the document, not where the program was
// started, and part 6 says where.
void TestRecordingControl::aRelativeFileGoesBesideTheDocument()
{
    const QString elsewhere = TestHome() + QStringLiteral("/started-here");
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(QDir::setCurrent(elsewhere));
    fx_.document.SetCurrentFile(dir_ + QStringLiteral("/book.txt"));
    AppState.Mp3File = QStringLiteral("recordings/../beside.mp3");
    fx_.recording->StartRecording();
    QVERIFY(AppState.Recording);
    QTRY_VERIFY(fx_.recording->Recorder()->DoneCount > 1);
    fx_.recording->StopRecording();
    const QString file = dir_ + QStringLiteral("/beside.mp3");
    QTRY_COMPARE(fx_.host.Activity(), QStringLiteral(" Записан файл: ") + file);
    QVERIFY(QFile::exists(file));
    QVERIFY(!QFile::exists(elsewhere + QStringLiteral("/beside.mp3")));
}

// Said at once in part 6, and nothing runs that records nothing.
void TestRecordingControl::fileCannotBeCreated()
{
    AppState.Mp3File = dir_ + QStringLiteral("/missing/rec.mp3");
    fx_.recording->StartRecording();
    QVERIFY(!AppState.Recording);
    QVERIFY(!fx_.recording->Recorder()->Opened);
    const QString text = fx_.host.Activity();
    QVERIFY2(text.startsWith(QStringLiteral(" Запись невозможна: ")) && text.contains(QStringLiteral("rec.mp3")),
             qPrintable(text));
    QTest::qWait(100);
    QCOMPARE(fx_.host.Activity(), text);   // no progress shows up later
    QVERIFY(!QFile::exists(AppState.Mp3File));
}

void TestRecordingControl::failedRecorderIsBuiltAgain()
{
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:" + TestHome().toLocal8Bit() + "/no-such-socket");
    fx_.FreeRecording();
    fx_.CreateRecording();
    QVERIFY(!fx_.recording->Recorder()->Ok);
    fx_.recording->StartRecording();
    QVERIFY(!AppState.Recording);
    QCOMPARE(fx_.host.Activity(), QStringLiteral(" Запись невозможна: Не найдено устройств, способных записывать звук"));

    // The server is back: the next start builds a working recorder.
    qputenv("PULSE_SERVER", server);
    fx_.recording->StartRecording();
    QVERIFY(AppState.Recording);
    QVERIFY(fx_.recording->Recorder()->Ok);
    QCOMPARE(fx_.recording->Recorder()->BufferSize, 8 * 1024);
    QCOMPARE(fx_.recording->Recorder()->BufferCount, 4);
    fx_.recording->StopRecording();
}

// The capture is stopped and the file finished before the recorder goes.
void TestRecordingControl::exitDuringRecording()
{
    fx_.recording->StartRecording();
    QTRY_VERIFY(fx_.recording->Recorder()->DoneCount > 3);
    fx_.FreeRecording();
    QVERIFY(!AppState.Recording);
    QVERIFY(!fx_.recording);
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
    fx_.recording->StartRecording();
    Mp3Writer *running = fx_.recording->Recorder();
    QTRY_VERIFY(running->DoneCount > 1);
    fx_.recording->ReplaceRecorder(4096, 2);
    QCOMPARE(fx_.recording->Recorder(), running);
    QVERIFY(running->Opened);
    fx_.recording->StopRecording();
    QVERIFY(fx_.recording->Recorder());
    QCOMPARE(fx_.recording->Recorder()->BufferSize, 4096);
    QCOMPARE(fx_.recording->Recorder()->BufferCount, 2);
    QVERIFY(!fx_.recording->Recorder()->Opened);

    // Without a recording the replacement is immediate.
    fx_.recording->ReplaceRecorder(16384, 3);
    QCOMPARE(fx_.recording->Recorder()->BufferSize, 16384);
}

// Blocks too small for one sample frame: nothing can be captured, said at
// once, and the file of an earlier recording is as it was.
void TestRecordingControl::aRecordingThatCannotStartLeavesTheFile_data()
{
    QTest::addColumn<bool>("existed");
    QTest::newRow("an earlier recording") << true;
    QTest::newRow("no file yet") << false;
}

void TestRecordingControl::aRecordingThatCannotStartLeavesTheFile()
{
    QFETCH(bool, existed);
    const QByteArray earlier = "ID3 an earlier recording";
    QFile::remove(AppState.Mp3File);
    if (existed) {
        QFile f(AppState.Mp3File);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(earlier);
    }
    fx_.recording->ReplaceRecorder(1, 4);
    fx_.recording->StartRecording();
    QVERIFY(!AppState.Recording);
    QVERIFY(!fx_.recording->Recorder()->Opened);
    QVERIFY2(fx_.host.Activity().startsWith(QStringLiteral(" Запись невозможна: ")), qPrintable(fx_.host.Activity()));
    QTest::qWait(100);
    QCOMPARE(QFile::exists(AppState.Mp3File), existed);
    if (existed) {
        QFile f(AppState.Mp3File);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), earlier);
    }
}

// "Mp3Buffer" beyond what the options offer (1 to 256 KB) is taken at the
// nearest end, also where KB × 1024 would not fit 32 bits.
void TestRecordingControl::mp3BufferIsTakenWithinItsRange_data()
{
    QTest::addColumn<quint32>("kilobytes");
    QTest::addColumn<int>("bytes");
    QTest::newRow("0") << 0u << 1024;
    QTest::newRow("1") << 1u << 1024;
    QTest::newRow("256") << 256u << 262144;
    QTest::newRow("257") << 257u << 262144;
    QTest::newRow("4194305 (1 KB after overflow)") << 4194305u << 262144;
    QTest::newRow("largest") << 4294967295u << 262144;
}

void TestRecordingControl::mp3BufferIsTakenWithinItsRange()
{
    QFETCH(quint32, kilobytes);
    QFETCH(int, bytes);
    fx_.FreeRecording();
    WriteSettingDword(QStringLiteral("Mp3Buffer"), kilobytes);
    fx_.CreateRecording();
    QCOMPARE(fx_.recording->Recorder()->BufferSize, bytes);
    fx_.recording->StartRecording();
    QVERIFY(AppState.Recording);
    fx_.recording->StopRecording();
    QFile f(AppState.Mp3File);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().startsWith("ID3"));
}

// The recording ends by itself, its file finished, and part 6 says why.
void TestRecordingControl::serverGoesAway()
{
    fx_.recording->StartRecording();
    QTRY_VERIFY(fx_.recording->Recorder()->DoneCount > 3);
    QCOMPARE(QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("unload-module"),
                                                         QStringLiteral("module-native-protocol-unix")}),
             0);
    QTRY_VERIFY(!AppState.Recording);
    QVERIFY(!fx_.recording->Recorder()->Opened);
    QTRY_COMPARE(fx_.host.Activity(), QStringLiteral(" Запись прервана: звуковой сервер недоступен"));
    const DecodedPcm d = DecodeMp3(AppState.Mp3File, dir_ + QStringLiteral("/rec.wav"));
    QVERIFY2(d.ok, qPrintable(d.error));
    QVERIFY(d.frames() > 3 * 2048);
}

QTEST_MAIN(TestRecordingControl)
#include "tst_recordingcontrol.moc"
