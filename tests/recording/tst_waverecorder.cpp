#include "recording/WaveRecorder.h"

#include "support/TestHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Event {
    std::uint16_t msg;
    char *data;
    std::int32_t bufferSize;
    WAVEHDR *header;
    std::uint32_t bytes;
    std::uint32_t length;
    bool active;
    double rms;
    std::thread::id thread;
};

// A recorder that notes every notification it is handed.
class LoggingRecorder : public WaveRecorder {
public:
    using WaveRecorder::WaveRecorder;
    ~LoggingRecorder() override
    {
        if (Opened)
            Stop();
    }
    void ProcessMessage(std::uint16_t msg, char *data, std::int32_t bufferSize, WAVEHDR *h) override
    {
        Event e{msg, data, bufferSize, h, h ? h->dwBytesRecorded : 0, h ? h->dwBufferLength : 0,
                Active, 0, std::this_thread::get_id()};
        if (h && h->dwBytesRecorded >= 2) {
            const auto *s = reinterpret_cast<const std::int16_t *>(h->lpData);
            double sum = 0;
            const std::uint32_t n = h->dwBytesRecorded / 2;
            for (std::uint32_t i = 0; i < n; ++i)
                sum += double(s[i]) * s[i];
            e.rms = std::sqrt(sum / n);
        }
        std::lock_guard g(lock);
        events.push_back(e);
    }
    std::vector<Event> Events()
    {
        std::lock_guard g(lock);
        return events;
    }
    int Count(std::uint16_t msg)
    {
        std::lock_guard g(lock);
        return int(std::count_if(events.begin(), events.end(), [&](const Event &e) { return e.msg == msg; }));
    }

private:
    std::mutex lock;
    std::vector<Event> events;
};

void SetFormat(WaveRecorder &r, int channels)
{
    WAVEFORMATEX &f = *r.Format;
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = std::uint16_t(channels);
    f.nSamplesPerSec = 44100;
    f.wBitsPerSample = 16;
    f.nBlockAlign = std::uint16_t(channels * 2);
    f.nAvgBytesPerSec = 44100u * 2u * unsigned(channels);
}

} // namespace

class TestWaveRecorder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void noSoundServer();
    void ringOrderAndRounding();
    void singleBuffer();
    void recordsWhatIsPlayed();
    void stopWhileNothingFlows();
    void notOpen();
    // Last: the server stops serving clients.
    void serverGoesAway();
};

void TestWaveRecorder::initTestCase()
{
    QVERIFY2(qEnvironmentVariableIsSet("PULSE_SERVER"), "run under scripts/with-pulse");
    // A fresh build tree has no test home yet; the tone file is written there.
    QVERIFY(QDir().mkpath(TestHome()));
}

void TestWaveRecorder::noSoundServer()
{
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:" + TestHome().toLocal8Bit() + "/no-such-socket");
    {
        WaveRecorder r(65536, 4);
        QVERIFY(!r.Ok);
        QCOMPARE(r.ErrorMsg, QStringLiteral("Не найдено устройств, способных записывать звук"));
        for (WAVEHDR *h : r.Headers)
            QVERIFY(!h);
        for (char *b : r.Buffers)
            QVERIFY(!b);
        // The default format is there all the same.
        QCOMPARE(r.Format->nSamplesPerSec, 20000u);
        QCOMPARE(r.Format->nAvgBytesPerSec, 40000u);
        QCOMPARE(r.Format->nBlockAlign, 2);
        // A recorder without buffers is never opened.
        QVERIFY(!r.Open());
        QVERIFY(!r.Opened);
    }
    qputenv("PULSE_SERVER", server);
}

// Blocks come back in queue order, each the one expected next, at the rounded
// size, on one capture thread; a stop hands every queued block back once and
// ends with WIM_CLOSE.
void TestWaveRecorder::ringOrderAndRounding()
{
    const int count = 3;
    LoggingRecorder r(4410 * 4 + 3, count);   // 0.1 s of stereo and 3 bytes
    QVERIFY2(r.Ok, qPrintable(r.ErrorMsg));
    SetFormat(r, 2);
    QVERIFY2(r.Open(), qPrintable(r.ErrorMsg));
    QCOMPARE(r.UsableSize, 17640);
    QCOMPARE(r.Count(WIM_OPEN), 1);   // handled before Open returned
    QCOMPARE(r.QueuedCount.load(), 1);
    for (int i = 0; i < count; ++i)
        QCOMPARE(r.Headers[i]->dwBufferLength, 17640u);
    QVERIFY2(r.Start(), qPrintable(r.ErrorMsg));
    QCOMPARE(r.QueuedCount.load(), count);
    QTRY_VERIFY_WITH_TIMEOUT(r.Count(WIM_DATA) >= 7, 5000);
    r.Stop();
    QVERIFY(!r.Opened);
    QVERIFY(!r.Active);

    const auto events = r.Events();
    QCOMPARE(events.front().msg, WIM_OPEN);
    QCOMPARE(events.back().msg, WIM_CLOSE);
    const std::thread::id capture = events.front().thread;
    QVERIFY(capture != std::this_thread::get_id());
    int index = 0, handedBack = 0;
    for (const Event &e : events) {
        QVERIFY(e.thread == capture);
        if (e.msg != WIM_DATA)
            continue;
        QCOMPARE(e.header, r.Headers[index % count]);
        QCOMPARE(e.length, 17640u);
        if (e.active) {
            QCOMPARE(e.data, e.header->lpData);
            QCOMPARE(e.bytes, 17640u);
        } else {
            ++handedBack;
            QVERIFY(e.bytes <= 17640u);
        }
        ++index;
    }
    QCOMPARE(handedBack, count);
    QCOMPARE(r.DoneCount.load(), index - count);
}

// One buffer: nothing more is queued by Start, and the same block goes round.
void TestWaveRecorder::singleBuffer()
{
    LoggingRecorder r(8820, 1);
    QVERIFY(r.Ok);
    SetFormat(r, 1);
    QVERIFY(r.Open());
    QVERIFY(r.Start());
    QCOMPARE(r.QueuedCount.load(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(r.Count(WIM_DATA) >= 4, 5000);
    r.Stop();
    const auto events = r.Events();
    int handedBack = 0;
    for (const Event &e : events) {
        if (e.msg != WIM_DATA)
            continue;
        QCOMPARE(e.header, r.Headers[0]);
        handedBack += e.active ? 0 : 1;
    }
    QCOMPARE(handedBack, 1);
    QCOMPARE(events.back().msg, WIM_CLOSE);
}

// The capture hears the default output.
void TestWaveRecorder::recordsWhatIsPlayed()
{
    const QString raw = TestHome() + QStringLiteral("/tone.raw");
    {
        QFile f(raw);
        QVERIFY(f.open(QIODevice::WriteOnly));
        std::vector<std::int16_t> pcm(44100);
        for (std::size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = std::int16_t(8000 * std::sin(2 * M_PI * 440 * double(i) / 44100));
        f.write(reinterpret_cast<const char *>(pcm.data()), qint64(pcm.size() * 2));
    }
    LoggingRecorder r(4410 * 2, 4);
    SetFormat(r, 1);
    QVERIFY(r.Open());
    QVERIFY(r.Start());
    QTRY_VERIFY_WITH_TIMEOUT(r.Count(WIM_DATA) >= 2, 5000);
    QProcess play;
    play.start(QStringLiteral("paplay"), {QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                                          QStringLiteral("--rate=44100"), QStringLiteral("--channels=1"),
                                          raw});
    QVERIFY(play.waitForFinished(10000));
    QCOMPARE(play.exitCode(), 0);
    r.Stop();
    double loudest = 0;
    for (const Event &e : r.Events())
        loudest = std::max(loudest, e.rms);
    // A sine of amplitude 8000 has an RMS of about 5650.
    QVERIFY2(loudest > 3000, qPrintable(QString::number(loudest)));
}

// The server goes away: what was captured comes back, the owner is told,
// and a stop still closes everything.
void TestWaveRecorder::serverGoesAway()
{
    LoggingRecorder r(4410 * 2, 2);
    SetFormat(r, 1);
    QVERIFY(r.Open());
    QVERIFY(r.Start());
    QTRY_VERIFY_WITH_TIMEOUT(r.Count(WIM_DATA) >= 1, 5000);
    QCOMPARE(QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("unload-module"),
                                                         QStringLiteral("module-native-protocol-unix")}),
             0);
    QTRY_COMPARE_WITH_TIMEOUT(r.Count(WIM_LOST), 1, 5000);
    const int before = r.Count(WIM_DATA);
    QTest::qWait(300);
    QCOMPARE(r.Count(WIM_DATA), before);   // nothing more arrives
    r.Stop();
    QVERIFY(!r.Opened);
    QCOMPARE(r.Events().back().msg, WIM_CLOSE);
}

// A suspended output delivers no sound at all; a stop must not wait for it.
void TestWaveRecorder::stopWhileNothingFlows()
{
    const QString sink = qEnvironmentVariable("ONDRAVELIX_PULSE_SINK");
    LoggingRecorder r(4410 * 2, 3);
    SetFormat(r, 1);
    QVERIFY(r.Open());
    QVERIFY(r.Start());
    QTRY_VERIFY_WITH_TIMEOUT(r.Count(WIM_DATA) >= 1, 5000);
    QCOMPARE(QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("suspend-sink"), sink, QStringLiteral("1")}), 0);
    QTest::qWait(150);
    const int before = r.Count(WIM_DATA);
    QTest::qWait(300);
    QCOMPARE(r.Count(WIM_DATA), before);   // nothing flows
    QElapsedTimer t;
    t.start();
    r.Stop();
    // Waiting for sound would be for ever here; the slack is for a loaded machine.
    QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(r.Count(WIM_DATA) - before, 3);
    QCOMPARE(r.Events().back().msg, WIM_CLOSE);
    QCOMPARE(QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("suspend-sink"), sink, QStringLiteral("0")}), 0);
}

void TestWaveRecorder::notOpen()
{
    WaveRecorder r(4096, 2);
    QVERIFY(r.Ok);
    r.Close();
    QVERIFY(r.ErrorMsg.isEmpty());
    r.Stop();
    QCOMPARE(r.ErrorMsg, QStringLiteral("Ошибка в waveInReset"));
    QVERIFY(!r.Start());
}

QTEST_GUILESS_MAIN(TestWaveRecorder)
#include "tst_waverecorder.moc"
