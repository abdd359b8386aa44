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

private:
    ReadingFixture fx_;
    QString dir_;
    QComboBox *list_ = nullptr;
};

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
    QString text;
    for (int i = 0; i < 20; ++i)
        text += QStringLiteral("Это длинный текст, который читается долго и нигде не кончается. ");
    fx_.editor->SetPlainBytes(UnicodeToWin1251(text), Win1251);
    fx_.recording->StartRecording();
    QVERIFY(AppState.Speaking);
    QVERIFY(QTest::qWaitFor([] { return !AppState.Recording; }, 5000));
    QVERIFY(!AppState.Speaking);
    QTRY_COMPARE(fx_.host.Activity(), QStringLiteral(" Записан файл: ") + AppState.Mp3File);
    const DecodedPcm d = DecodeMp3(AppState.Mp3File, dir_ + QStringLiteral("/reading.wav"));
    QVERIFY2(d.ok, qPrintable(d.error));
    // One block of 16 KB is under 0.2 s of mono; the stop itself takes a little.
    QVERIFY2(d.frames() < 44100, qPrintable(QString::number(d.frames())));
}

QTEST_MAIN(TestRecordReading)
#include "tst_recordreading.moc"
