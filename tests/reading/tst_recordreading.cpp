// A recording is the recording of a reading: the embedded engine reads the
// document on the private sound server while the recorder captures it, and
// the end of the reading, whatever ends it, ends the recording.
#include "editor/EditorControl.h"
#include "editor/EditorSetup.h"
#include "encodings/CodePages.h"
#include "reading/RecordingControl.h"
#include "recording/Mp3Writer.h"
#include "core/AppState.h"
#include "core/SettingsStore.h"
#include "reading/EngineSelection.h"
#include "speech/SpeechObjects.h"
#include "speech/SpeechVolume.h"

#include "support/Mp3Probe.h"
#include "support/ReadingFixture.h"
#include "support/SoundServer.h"
#include "support/TestHome.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

class TestRecordReading : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void recordsTheReadingToItsEnd();
    void automaticStopEndsTheReading();
    void automaticStopChangedDuringARecording_data();
    void automaticStopChangedDuringARecording();
    void serverRestartedBeforeARecording();
    void serverKilledDuringARecording();

private:
    // A reading far longer than any test waits, recorded.
    void StartRecordingALongReading();

    ReadingFixture fx_;
    QString dir_;
    QComboBox *list_ = nullptr;
};

void TestRecordReading::StartRecordingALongReading()
{
    QString text;
    for (int i = 0; i < 20; ++i)
        text += QStringLiteral("Это длинный текст, который читается долго и нигде не кончается. ");
    fx_.editor->SetPlainBytes(UnicodeToWin1251(text), Win1251);
    fx_.recording->StartRecording();
    QVERIFY(AppState.Speaking);
}

void TestRecordReading::init()
{
    fx_.SetUp();
    AppState.Bitrate = 17;
    dir_ = TestHome() + QStringLiteral("/out");
    QDir().mkpath(dir_);
    AppState.Mp3File = dir_ + QStringLiteral("/reading.mp3");
    list_ = new QComboBox(fx_.window.get());
    QVERIFY2(fx_.SetUpSpeech(list_), "no speech: run under scripts/with-pulse");
    AppState.SpeechAvailable = true;
    SetSpeechVolume(255);
    fx_.speech.EngineAttributes->SpeedSet(255);   // fastest: a short test
    WriteSettingDword(QStringLiteral("Mp3Buffer"), 16);
    fx_.CreateRecording();
}

void TestRecordReading::cleanup()
{
    fx_.TearDown();
    // What a case left queued (the time limit posts its stop for every block
    // until the capture ends) must not stop the next case's reading.
    QCoreApplication::processEvents();
}

void TestRecordReading::recordsTheReadingToItsEnd()
{
    fx_.editor->SetPlainBytes(
        UnicodeToWin1251(QStringLiteral("Первое предложение этого текста. Второе предложение "
                                        "чуть длиннее первого. И третье, последнее предложение.")),
        Win1251);
    // Part 6 shows the progress, not the reading's own text, throughout.
    QStringList seen;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        if (AppState.Recording && (seen.isEmpty() || seen.last() != fx_.host.Activity()))
            seen << fx_.host.Activity();
    });
    sampler.start(5);

    QElapsedTimer clock;
    clock.start();
    fx_.recording->StartRecording();
    QVERIFY(AppState.Recording);
    QVERIFY(AppState.Speaking);
    QVERIFY(QTest::qWaitFor([] { return !AppState.Recording; }, 30000));
    const double took = clock.elapsed() / 1000.0;
    sampler.stop();
    QVERIFY(!AppState.Speaking);
    QVERIFY(!fx_.recording->Recorder()->Opened);
    QTRY_COMPARE(fx_.host.Activity(), QStringLiteral(" Записан файл: ") + AppState.Mp3File);
    QVERIFY(seen.size() >= 3);
    for (const QString &text : seen)
        QVERIFY2(text.startsWith(QStringLiteral(" Идет запись: ")), qPrintable(text));

    QFile f(AppState.Mp3File);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray file = f.readAll();
    QVERIFY(file.startsWith("ID3"));
    bool ok = false;
    const auto frames = ParseMp3Frames(file, 193, &ok);   // after the tag titled "Noname.txt"
    QVERIFY(ok);
    for (const Mp3Frame &fr : frames)
        QVERIFY(fr.kbps == 32 && fr.rate == 44100 && fr.mono);
    const DecodedPcm d = DecodeMp3(AppState.Mp3File, dir_ + QStringLiteral("/reading.wav"));
    QVERIFY2(d.ok, qPrintable(d.error));
    QCOMPARE(d.channels, 1);
    QCOMPARE(d.rate, 44100);
    const double length = double(d.frames()) / d.rate;
    const double loud = LoudSeconds(d);
    qInfo("reading took %.2f s; the file holds %.2f s, %.2f s of it sound", took, length, loud);
    QVERIFY2(length > took - 0.5 && length < took + 0.3, qPrintable(QString::number(length)));
    QVERIFY2(loud > 1.0, qPrintable(QString::number(loud)));
}

// With a limit of 0 s the first block ends the recording, and with it the reading.
void TestRecordReading::automaticStopEndsTheReading()
{
    AppState.CheckTimeOut = true;
    AppState.RecordTimeOut = 0;
    StartRecordingALongReading();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(QTest::qWaitFor([] { return !AppState.Recording; }, 5000));
    QVERIFY(!AppState.Speaking);
    QTRY_COMPARE(fx_.host.Activity(), QStringLiteral(" Записан файл: ") + AppState.Mp3File);
    const DecodedPcm d = DecodeMp3(AppState.Mp3File, dir_ + QStringLiteral("/reading.wav"));
    QVERIFY2(d.ok, qPrintable(d.error));
    // One block of 16 KB is under 0.2 s of mono; the stop itself takes a little.
    QVERIFY2(d.frames() < 44100, qPrintable(QString::number(d.frames())));
}

// The options change the automatic stop while a long reading is recorded:
// switched on with a time already past, the next block ends the recording;
// switched off, the old limit passes and the recording goes on.
void TestRecordReading::automaticStopChangedDuringARecording_data()
{
    QTest::addColumn<bool>("checkBefore");
    QTest::addColumn<std::uint32_t>("limitBefore");
    QTest::addColumn<int>("changeAfterMs");
    QTest::addColumn<bool>("checkAfter");
    QTest::addColumn<std::uint32_t>("limitAfter");
    QTest::addColumn<bool>("stops");
    QTest::newRow("switched on") << false << 0u << 1200 << true << 1u << true;
    QTest::newRow("switched off") << true << 3u << 500 << false << 3u << false;
}

void TestRecordReading::automaticStopChangedDuringARecording()
{
    QFETCH(bool, checkBefore);
    QFETCH(std::uint32_t, limitBefore);
    QFETCH(int, changeAfterMs);
    QFETCH(bool, checkAfter);
    QFETCH(std::uint32_t, limitAfter);
    QFETCH(bool, stops);
    AppState.CheckTimeOut = checkBefore;
    AppState.RecordTimeOut = limitBefore;
    StartRecordingALongReading();
    if (QTest::currentTestFailed())
        return;
    QTest::qWait(changeAfterMs);
    QVERIFY(AppState.Recording);
    AppState.CheckTimeOut = checkAfter;
    AppState.RecordTimeOut = limitAfter;
    fx_.recording->SetAutomaticStop(checkAfter, limitAfter);
    if (stops) {
        // A block of 16 KB is under 0.2 s of mono.
        QVERIFY(QTest::qWaitFor([] { return !AppState.Recording; }, 2000));
        QVERIFY(!AppState.Speaking);
        QTRY_COMPARE(fx_.host.Activity(), QStringLiteral(" Записан файл: ") + AppState.Mp3File);
        return;
    }
    QTest::qWait(int(limitBefore) * 1000 - changeAfterMs + 1000);
    QVERIFY(AppState.Recording);
    QVERIFY(AppState.Speaking);
    fx_.reading->StopReading();
    QVERIFY(!AppState.Recording);
}

namespace {

const QString ThreeSentences = QStringLiteral(
    "Первое предложение этого текста. Второе предложение чуть длиннее первого. "
    "И третье, последнее предложение.");

// Records the document's reading to its end; the seconds of sound the file holds.
double RecordWholeReading(RecordingControl &recording, const QString &wav)
{
    recording.StartRecording();
    if (!AppState.Recording || !AppState.Speaking)
        return -1;
    if (!QTest::qWaitFor([] { return !AppState.Recording; }, 30000))
        return -2;
    const DecodedPcm d = DecodeMp3(AppState.Mp3File, wav);
    return d.ok ? LoudSeconds(d) : -3;
}

} // namespace

// The server killed and started again while nothing plays: the next
// recording holds the reading, as it would have before.
void TestRecordReading::serverRestartedBeforeARecording()
{
    fx_.editor->SetPlainBytes(UnicodeToWin1251(ThreeSentences), Win1251);
    QVERIFY(KillSoundServer());
    QVERIFY(StartSoundServer());
    const double loud = RecordWholeReading(*fx_.recording, dir_ + QStringLiteral("/reading.wav"));
    qInfo("%.2f s of sound recorded after the restart", loud);
    QVERIFY2(loud > 1.0, qPrintable(QString::number(loud)));
    QVERIFY(!AppState.Speaking);
    QTRY_COMPARE(fx_.host.Activity(), QString());
}

// The server killed while a reading is recorded: reading and recording end,
// the file is finished and part 6 says why; once the server is back a new
// recording holds sound again.
void TestRecordReading::serverKilledDuringARecording()
{
    QString text;
    for (int i = 0; i < 20; ++i)
        text += QStringLiteral("Это длинный текст, который читается долго и нигде не кончается. ");
    fx_.editor->SetPlainBytes(UnicodeToWin1251(text), Win1251);
    fx_.recording->StartRecording();
    QVERIFY(AppState.Recording);
    QTRY_VERIFY(fx_.recording->Recorder()->DoneCount > 3);
    QVERIFY(KillSoundServer());
    QTRY_VERIFY_WITH_TIMEOUT(!AppState.Recording, 5000);
    QVERIFY(!AppState.Speaking);
    QVERIFY(!fx_.recording->Recorder()->Opened);
    QTRY_COMPARE(fx_.host.Activity(), QStringLiteral(" Запись прервана: звуковой сервер недоступен"));
    const DecodedPcm cut = DecodeMp3(AppState.Mp3File, dir_ + QStringLiteral("/cut.wav"));
    QVERIFY2(cut.ok, qPrintable(cut.error));
    QVERIFY(LoudSeconds(cut) > 0.2);

    // While the server is away a recording does not start, and says why.
    fx_.recording->StartRecording();
    QVERIFY(!AppState.Recording);
    QVERIFY(!AppState.Speaking);
    QCOMPARE(fx_.host.Activity(), QStringLiteral(" Запись невозможна: Не могу открыть входное устройство для "
                                           "записи: Звуковой сервер недоступен."));

    QVERIFY(StartSoundServer());
    fx_.editor->SetPlainBytes(UnicodeToWin1251(ThreeSentences), Win1251);
    const double loud = RecordWholeReading(*fx_.recording, dir_ + QStringLiteral("/again.wav"));
    QVERIFY2(loud > 1.0, qPrintable(QString::number(loud)));
    QTRY_COMPARE(fx_.host.Activity(), QString());
}

QTEST_MAIN(TestRecordReading)
#include "tst_recordreading.moc"
