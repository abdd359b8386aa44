#include "recording/AutomaticStop.h"
#include "recording/Stopwatch.h"
#include "recording/Id3Tag.h"
#include "recording/Mp3Writer.h"
#include "core/DocumentState.h"

#include "support/Mp3Probe.h"
#include "support/TestHome.h"

#include <QFile>
#include <QTest>
#include <cmath>
#include <sys/stat.h>
#include <vector>

namespace {

// What the writer is told to record, set by each test before it opens.
RecordingJob Job;

// The capture's WIM_OPEN, with the test's job handed over first.
void Open(Mp3Writer &w)
{
    w.SetJob(Job, {});
    w.ProcessMessage(WIM_OPEN, nullptr, 0, nullptr);
}

// The writer with its posts recorded instead of sent to a window.
class RecordingWriter : public Mp3Writer {
public:
    RecordingWriter() : Mp3Writer(64 * 1024, 4) {}
    using Mp3Writer::CaptureStarted;   // what a successful Start calls
    std::vector<std::uint32_t> progress;
    int stops = 0;
    QStringList interruptions;

protected:
    void PostProgress(std::uint32_t bytes) override { progress.push_back(bytes); }
    void PostStopCommand() override { ++stops; }
    void PostInterrupted(const QString &reason) override { interruptions << reason; }
};

// A tone that changes over time, so that frames differ.
std::vector<std::int16_t> TonePcm(int frames, int channels)
{
    std::vector<std::int16_t> pcm(std::size_t(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        const double t = i / 44100.0;
        const double v = 9000 * std::sin(2 * M_PI * 440 * t) * (0.6 + 0.4 * std::sin(2 * M_PI * 3 * t));
        for (int c = 0; c < channels; ++c)
            pcm[std::size_t(i) * channels + c] = std::int16_t(c ? v * 0.5 : v);
    }
    return pcm;
}

void Feed(Mp3Writer &w, std::vector<std::int16_t> &pcm, std::size_t offsetBytes, std::uint32_t bytes)
{
    WAVEHDR h{};
    h.lpData = reinterpret_cast<char *>(pcm.data()) + offsetBytes;
    h.dwBufferLength = bytes;
    h.dwBytesRecorded = bytes;
    w.ProcessMessage(WIM_DATA, nullptr, 0, &h);
}

// Feeds all of pcm in blocks of blockBytes (the last one shorter).
void Record(Mp3Writer &w, std::vector<std::int16_t> &pcm, std::uint32_t blockBytes)
{
    Open(w);
    const std::size_t total = pcm.size() * 2;
    for (std::size_t off = 0; off < total; off += blockBytes)
        Feed(w, pcm, off, std::uint32_t(std::min<std::size_t>(blockBytes, total - off)));
    w.ProcessMessage(WIM_CLOSE, nullptr, 0, nullptr);
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestMp3Writer : public QObject {
    Q_OBJECT
private slots:
    void init();
    void fileLayout_data();
    void fileLayout();
    void blockSplitDoesNotMatter();
    void emptyBlock();
    void automaticStop_data();
    void automaticStop();
    void automaticStopChangedDuringTheRecording_data();
    void automaticStopChangedDuringTheRecording();
    void replacesExistingFile();
    void fileCannotBeCreated();
    void captureThatNeverStartedLeavesTheFile_data();
    void captureThatNeverStartedLeavesTheFile();
    void captureStartedWithoutSoundLeavesATaggedFile();
    void stopwatchCountsSeconds();

private:
    QString dir_;
    Stopwatch stopwatch_;
    AutomaticStop limit_;
};

void TestMp3Writer::init()
{
    ResetTestHome();
    dir_ = TestHome() + QStringLiteral("/out");
    QDir().mkpath(dir_);
    Job = RecordingJob();
    Job.path = dir_ + QStringLiteral("/rec.mp3");
    Job.title = Mp3Title(NonameFile);
    limit_.Set(false, 0);
    Job.automaticStop = &limit_;
    Job.stopwatch = &stopwatch_;
    stopwatch_.Start();
}

void TestMp3Writer::fileLayout_data()
{
    QTest::addColumn<std::uint32_t>("bitrate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("kbps");
    QTest::newRow("stereo 128") << 0u << 2 << 128;
    QTest::newRow("stereo 32") << 8u << 2 << 32;
    QTest::newRow("mono 128") << 9u << 1 << 128;
    QTest::newRow("mono 32") << 17u << 1 << 32;
    QTest::newRow("outside the list") << 40u << 1 << 32;
}

// Tag, then frames of the chosen rate and mode at 44100 Hz without an info
// frame; the file is tag + counted bytes + flush; the sound survives.
void TestMp3Writer::fileLayout()
{
    QFETCH(std::uint32_t, bitrate);
    QFETCH(int, channels);
    QFETCH(int, kbps);
    Job.bitrate = bitrate;
    const int frames = 44100 * 2;
    auto pcm = TonePcm(frames, channels);
    RecordingWriter w;
    Record(w, pcm, 65536 - 65536 % (channels * 2));

    const QByteArray file = ReadAll(Job.path);
    const QByteArray tag = Id3Tag("Noname.txt");
    QCOMPARE(file.left(tag.size()), tag);
    QVERIFY(w.progress.size() >= 2);
    QCOMPARE(w.progress.front(), 0u);
    const std::uint32_t counted = w.progress.back();
    QVERIFY(counted > 0);
    const qint64 flush = file.size() - tag.size() - counted;
    QVERIFY2(flush > 0 && flush < 16 * 1152, qPrintable(QString::number(flush)));

    bool ok = false;
    const auto mp3 = ParseMp3Frames(file, tag.size(), &ok);
    QVERIFY(ok);
    QVERIFY(!mp3.isEmpty());
    QVERIFY(!IsInfoFrame(file, mp3.front()));
    for (const Mp3Frame &f : mp3) {
        QCOMPARE(f.kbps, kbps);
        QCOMPARE(f.rate, 44100);
        QCOMPARE(f.modeBits, channels == 1 ? 3 : 0);   // mono, or plain stereo
        QVERIFY(!f.crc && !f.privateBit && !f.copyright && !f.original && f.emphasis == 0);
    }
    // Every sample is in the stream, plus the encoder's delay and padding.
    const qint64 encoded = qint64(mp3.size()) * 1152;
    QVERIFY2(encoded >= frames && encoded <= frames + 3 * 1152, qPrintable(QString::number(encoded)));

    const DecodedPcm d = DecodeMp3(Job.path, dir_ + QStringLiteral("/rec.wav"));
    QVERIFY2(d.ok, qPrintable(d.error));
    QCOMPARE(d.channels, channels);
    QCOMPARE(d.rate, 44100);
    QVERIFY(d.frames() >= frames);
    QVERIFY2(d.Rms(4410, frames) > 2000, qPrintable(QString::number(d.Rms(4410, frames))));
}

// Blocks of any length, also not a multiple of the encoder's chunk, give the
// same stream: nothing is lost or carried between blocks.
void TestMp3Writer::blockSplitDoesNotMatter()
{
    Job.bitrate = 0;
    auto pcm = TonePcm(44100, 2);
    RecordingWriter whole;
    Record(whole, pcm, 2 * 2304 * 8);   // whole chunks
    const QByteArray a = ReadAll(Job.path);
    RecordingWriter odd;
    Record(odd, pcm, 2 * 2304 * 3 + 1004);
    const QByteArray b = ReadAll(Job.path);
    QVERIFY(a.size() > 10000);
    QCOMPARE(b.size(), a.size());
    QVERIFY(a == b);
    QCOMPARE(odd.progress.back(), whole.progress.back());
}

void TestMp3Writer::emptyBlock()
{
    Job.bitrate = 17;
    limit_.Set(true, 0);
    auto pcm = TonePcm(4410, 1);
    RecordingWriter w;
    Open(w);
    Feed(w, pcm, 0, 0);
    // Progress posted and the time limit checked, with nothing encoded.
    QCOMPARE(w.progress, (std::vector<std::uint32_t>{0, 0}));
    QCOMPARE(w.stops, 1);
    w.ProcessMessage(WIM_CLOSE, nullptr, 0, nullptr);
}

void TestMp3Writer::automaticStop_data()
{
    QTest::addColumn<bool>("check");
    QTest::addColumn<std::uint32_t>("limit");
    QTest::addColumn<int>("stops");
    QTest::newRow("limit 0: the first block") << true << 0u << 3;
    QTest::newRow("limit not reached") << true << 3600u << 0;
    QTest::newRow("automatic stop off") << false << 0u << 0;
}

void TestMp3Writer::automaticStop()
{
    QFETCH(bool, check);
    QFETCH(std::uint32_t, limit);
    QFETCH(int, stops);
    Job.bitrate = 17;
    limit_.Set(check, limit);
    auto pcm = TonePcm(3 * 8820, 1);
    RecordingWriter w;
    Open(w);
    Feed(w, pcm, 0, 17640);
    QCOMPARE(w.stops, std::min(stops, 1));
    // Posted again after every further block until the capture stops.
    Feed(w, pcm, 17640, 17640);
    Feed(w, pcm, 35280, 17640);
    QCOMPARE(w.stops, stops);
    w.ProcessMessage(WIM_CLOSE, nullptr, 0, nullptr);
}

// The limit is read after every block: the options may change it while the
// capture runs.
void TestMp3Writer::automaticStopChangedDuringTheRecording_data()
{
    QTest::addColumn<bool>("checkBefore");
    QTest::addColumn<std::uint32_t>("limitBefore");
    QTest::addColumn<bool>("checkAfter");
    QTest::addColumn<std::uint32_t>("limitAfter");
    QTest::addColumn<int>("stopsBefore");   // after the first block
    QTest::addColumn<int>("stopsAfter");    // after the two further ones
    QTest::newRow("switched on") << false << 0u << true << 0u << 0 << 2;
    QTest::newRow("switched off") << true << 0u << false << 0u << 1 << 0;
    QTest::newRow("limit moved later") << true << 0u << true << 3600u << 1 << 0;
    QTest::newRow("limit moved earlier") << true << 3600u << true << 0u << 0 << 2;
}

void TestMp3Writer::automaticStopChangedDuringTheRecording()
{
    QFETCH(bool, checkBefore);
    QFETCH(std::uint32_t, limitBefore);
    QFETCH(bool, checkAfter);
    QFETCH(std::uint32_t, limitAfter);
    QFETCH(int, stopsBefore);
    QFETCH(int, stopsAfter);
    Job.bitrate = 17;
    limit_.Set(checkBefore, limitBefore);
    auto pcm = TonePcm(3 * 8820, 1);
    RecordingWriter w;
    Open(w);
    Feed(w, pcm, 0, 17640);
    QCOMPARE(w.stops, stopsBefore);
    limit_.Set(checkAfter, limitAfter);
    Feed(w, pcm, 17640, 17640);
    Feed(w, pcm, 35280, 17640);
    QCOMPARE(w.stops, stopsBefore + stopsAfter);
    w.ProcessMessage(WIM_CLOSE, nullptr, 0, nullptr);
}

void TestMp3Writer::replacesExistingFile()
{
    Job.bitrate = 17;
    {
        QFile f(Job.path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(400000, 'x'));
    }
    auto pcm = TonePcm(4410, 1);
    RecordingWriter w;
    Record(w, pcm, 8820);
    const QByteArray file = ReadAll(Job.path);
    QVERIFY(file.startsWith("ID3"));
    QVERIFY(file.size() < 20000);
    QVERIFY(!file.contains("xxxx"));
}

// No file, no encoder use, and the reason for the one who started it.
void TestMp3Writer::fileCannotBeCreated()
{
    Job.bitrate = 0;
    Job.path = dir_ + QStringLiteral("/missing/dir/rec.mp3");
    auto pcm = TonePcm(44100, 2);
    RecordingWriter w;
    Open(w);
    QVERIFY(!w.OpenFailure().isEmpty());
    QVERIFY2(w.OpenFailure().contains(QStringLiteral("rec.mp3")), qPrintable(w.OpenFailure()));
    Feed(w, pcm, 0, 65536);
    w.ProcessMessage(WIM_CLOSE, nullptr, 0, nullptr);
    QVERIFY(!QFile::exists(Job.path));

    // The next recording to a good name starts afresh.
    Job.path = dir_ + QStringLiteral("/rec.mp3");
    Open(w);
    QVERIFY(w.OpenFailure().isEmpty());
    Feed(w, pcm, 0, 65536);
    w.ProcessMessage(WIM_CLOSE, nullptr, 0, nullptr);
    QVERIFY(ReadAll(Job.path).size() > 183 + 10 + 1000);

    // A pipe nobody reads is refused at once, not waited on, and stays a pipe.
    Job.path = dir_ + QStringLiteral("/pipe.mp3");
    QFile::remove(Job.path);
    QCOMPARE(::mkfifo(QFile::encodeName(Job.path).constData(), 0600), 0);
    Open(w);
    QVERIFY2(w.OpenFailure().contains(QStringLiteral("это не файл")), qPrintable(w.OpenFailure()));
    w.ProcessMessage(WIM_CLOSE, nullptr, 0, nullptr);
    struct stat st {};
    QVERIFY(::stat(QFile::encodeName(Job.path).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
}

// The device opened, then something else failed before the capture began:
// the blocks come back empty and the device closes. The file is as it was.
void TestMp3Writer::captureThatNeverStartedLeavesTheFile_data()
{
    QTest::addColumn<bool>("existed");
    QTest::newRow("an earlier recording") << true;
    QTest::newRow("no file yet") << false;
}

void TestMp3Writer::captureThatNeverStartedLeavesTheFile()
{
    QFETCH(bool, existed);
    const QByteArray earlier = "ID3 an earlier recording";
    QFile::remove(Job.path);
    if (existed) {
        QFile f(Job.path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(earlier);
    }
    auto pcm = TonePcm(4410, 1);
    RecordingWriter w;
    Open(w);
    QVERIFY(w.OpenFailure().isEmpty());
    Feed(w, pcm, 0, 0);
    w.ProcessMessage(WIM_CLOSE, nullptr, 0, nullptr);
    QCOMPARE(QFile::exists(Job.path), existed);
    if (existed)
        QCOMPARE(ReadAll(Job.path), earlier);
    QVERIFY(w.interruptions.isEmpty());
}

// A capture that started and was stopped at once still leaves its file.
void TestMp3Writer::captureStartedWithoutSoundLeavesATaggedFile()
{
    {
        QFile f(Job.path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(400000, 'x'));
    }
    RecordingWriter w;
    Open(w);
    w.CaptureStarted();
    w.ProcessMessage(WIM_CLOSE, nullptr, 0, nullptr);
    const QByteArray file = ReadAll(Job.path);
    QVERIFY(file.startsWith(Id3Tag("Noname.txt")));
    QVERIFY(!file.contains("xxxx"));
}

void TestMp3Writer::stopwatchCountsSeconds()
{
    Stopwatch t;
    QVERIFY(t.Frequency >= 1e6);
    QVERIFY(t.Start());
    QTest::qSleep(120);
    const double e = t.Elapsed();
    QVERIFY2(e >= 0.12 && e < 1.0, qPrintable(QString::number(e)));
    QVERIFY(t.Start());
    QVERIFY(t.Elapsed() < 0.1);
}

QTEST_GUILESS_MAIN(TestMp3Writer)
#include "tst_mp3writer.moc"
