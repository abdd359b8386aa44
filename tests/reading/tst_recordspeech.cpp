// A real recording of real speech: the embedded engine speaks into the private
// sound server's default output while the recorder captures its monitor.
#include "encodings/CodePages.h"
#include "reading/RecordingControl.h"
#include "recording/Mp3Writer.h"
#include "core/AppState.h"
#include "core/SettingsStore.h"
#include "speech/AudioDestination.h"
#include "speech/EspeakEngine.h"
#include "speech/SpeechVolume.h"

#include "support/Mp3Probe.h"
#include "support/ReadingFixture.h"
#include "support/RecordingEngine.h"
#include "support/TestHome.h"

#include <QElapsedTimer>
#include <QTest>

class TestRecordSpeech : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void recordsWhatIsSpoken_data();
    void recordsWhatIsSpoken();

private:
    ReadingFixture fx_;
    std::unique_ptr<AudioDestination> audio_;
    QString dir_;
};

void TestRecordSpeech::initTestCase()
{
    audio_ = AudioDestination::Connect();
    QVERIFY2(audio_, "no private sound server: run under scripts/with-pulse");
    SetSpeechVolume(255);
}

void TestRecordSpeech::init()
{
    fx_.SetUp();
    dir_ = TestHome() + QStringLiteral("/out");
    QDir().mkpath(dir_);
    AppState.Mp3File = dir_ + QStringLiteral("/speech.mp3");
    WriteSettingDword(QStringLiteral("Mp3Buffer"), 16);
    fx_.CreateRecording();
}

void TestRecordSpeech::cleanup()
{
    fx_.TearDown();
}

void TestRecordSpeech::recordsWhatIsSpoken_data()
{
    QTest::addColumn<std::uint32_t>("bitrate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("kbps");
    QTest::newRow("Mono, 32kbps") << 17u << 1 << 32;
    QTest::newRow("Stereo, 128kbps") << 0u << 2 << 128;
}

// The file decodes as MPEG-1 Layer III at 44100 Hz with the chosen channels
// and rate, holds speech rather than silence, and lasts as long as the capture.
void TestRecordSpeech::recordsWhatIsSpoken()
{
    QFETCH(std::uint32_t, bitrate);
    QFETCH(int, channels);
    QFETCH(int, kbps);
    AppState.Bitrate = bitrate;
    auto engine = EspeakEngine::Create("ru", audio_.get());
    QVERIFY(engine);
    CountingSink sink;
    QVERIFY(engine->Register(&sink, nullptr));

    QElapsedTimer wall;
    wall.start();
    fx_.recording->StartRecording();
    QVERIFY(AppState.Recording);
    QVERIFY(engine->TextData(UnicodeToWin1251(
        QStringLiteral("Раз, два, три. Проверка записи того, что читает программа."))));
    QVERIFY(QTest::qWaitFor([&] { return sink.stops > 0; }, 20000));
    QTest::qWait(300);
    fx_.recording->StopRecording();
    const double seconds = wall.elapsed() / 1000.0;
    QTRY_COMPARE(fx_.host.Activity(), QStringLiteral(" Записан файл: ") + AppState.Mp3File);

    QFile f(AppState.Mp3File);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray file = f.readAll();
    bool ok = false;
    const auto frames = ParseMp3Frames(file, 193, &ok);
    QVERIFY(ok);
    for (const Mp3Frame &fr : frames) {
        QCOMPARE(fr.kbps, kbps);
        QCOMPARE(fr.rate, 44100);
        QCOMPARE(fr.mono, channels == 1);
    }
    const DecodedPcm d = DecodeMp3(AppState.Mp3File, dir_ + QStringLiteral("/speech.wav"));
    QVERIFY2(d.ok, qPrintable(d.error));
    QCOMPARE(d.channels, channels);
    QCOMPARE(d.rate, 44100);
    const double length = double(d.frames()) / d.rate;
    // Everything from the start to the stop, less what the server still held.
    QVERIFY2(length > seconds - 0.3 && length < seconds + 0.2,
             qPrintable(QStringLiteral("%1 s of %2 s").arg(length).arg(seconds)));
    const double loud = LoudSeconds(d);
    qInfo("recorded %.2f s in %.2f s of capture, %.2f s of it sound", length, seconds, loud);
    QVERIFY2(loud > 1.0, qPrintable(QString::number(loud)));
}

QTEST_MAIN(TestRecordSpeech)
#include "tst_recordspeech.moc"
