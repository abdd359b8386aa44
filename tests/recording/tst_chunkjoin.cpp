#include "recording/ChunkJoin.h"
#include "recording/Mp3Frames.h"

#include <QTest>
#include <vector>

class TestChunkJoin : public QObject {
    Q_OBJECT
private slots:
    void cut_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("silentTail");
        QTest::addColumn<int>("cutLength");
        QTest::addColumn<int>("frames");
        // delay 576, frame 1152: lengths 576, 1728, 2880, ... fill whole frames;
        // the one taken plus the next piece's delay comes nearest the length.
        QTest::newRow("cut to the frame below") << 3500 << 2000 << 2880 << 3;
        QTest::newRow("cut to the frame above") << 2000 << 2000 << 1728 << 2;
        QTest::newRow("half way goes up") << 2880 << 1000 << 2880 << 3;
        QTest::newRow("silence too short: the next that keeps the sound") << 3000 << 100 << 4032 << 4;
        QTest::newRow("no silence: padded") << 3000 << 0 << 4032 << 4;
        QTest::newRow("tiny piece") << 10 << 10 << 576 << 1;
        QTest::newRow("empty piece") << 0 << 0 << 576 << 1;
    }

    void cut()
    {
        QFETCH(int, length);
        QFETCH(int, silentTail);
        QFETCH(int, cutLength);
        QFETCH(int, frames);
        const ChunkCut c = JoinCut(std::size_t(length), std::size_t(silentTail), 576, 1152);
        QCOMPARE(int(c.length), cutLength);
        QCOMPARE(int(c.frames), frames);
        QCOMPARE((c.length + 576) % 1152, std::size_t(0));
        QVERIFY(c.length >= std::size_t(length - silentTail));
        // What the join adds, the next delay included, is within half a frame
        // whenever the silence allows.
        if (silentTail >= 1152)
            QVERIFY(std::abs(int(c.length + 576) - length) <= 576);
    }

    void silentTail()
    {
        const std::vector<std::int16_t> pcm{500, -40, 3, 0, -32, 31, 0};
        QCOMPARE(SilentTail(pcm.data(), pcm.size(), 32), std::size_t(5));
        QCOMPARE(SilentTail(pcm.data(), pcm.size(), 0), std::size_t(1));
        QCOMPARE(SilentTail(pcm.data(), 0, 32), std::size_t(0));
    }

    void frameHeaders_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::newRow("MPEG-1 32 kbit/s mono 44.1 kHz") << QByteArray("\xFF\xFB\x10\xC4", 4) << 104 << 1152 << 44100 << 1;
        QTest::newRow("padded") << QByteArray("\xFF\xFB\x12\xC4", 4) << 105 << 1152 << 44100 << 1;
        QTest::newRow("128 kbit/s stereo") << QByteArray("\xFF\xFB\x90\x04", 4) << 417 << 1152 << 44100 << 2;
        QTest::newRow("MPEG-2 32 kbit/s 22.05 kHz") << QByteArray("\xFF\xF3\x40\xC4", 4) << 104 << 576 << 22050 << 1;
        QTest::newRow("MPEG-2.5 8 kHz") << QByteArray("\xFF\xE3\x18\xC4", 4) << 72 << 576 << 8000 << 1;
        QTest::newRow("Layer II") << QByteArray("\xFF\xFD\x10\xC4", 4) << 0 << 0 << 0 << 0;
        QTest::newRow("free bit rate") << QByteArray("\xFF\xFB\x00\xC4", 4) << 0 << 0 << 0 << 0;
        QTest::newRow("reserved rate") << QByteArray("\xFF\xFB\x1C\xC4", 4) << 0 << 0 << 0 << 0;
        QTest::newRow("no sync") << QByteArray("ID3\x03", 4) << 0 << 0 << 0 << 0;
        QTest::newRow("short") << QByteArray("\xFF\xFB\x10", 3) << 0 << 0 << 0 << 0;
    }

    void frameHeaders()
    {
        QFETCH(QByteArray, header);
        QFETCH(int, length);
        QFETCH(int, samples);
        QFETCH(int, rate);
        QFETCH(int, channels);
        const auto h = ParseMp3FrameHeader(reinterpret_cast<const std::uint8_t *>(header.constData()),
                                           std::size_t(header.size()));
        QCOMPARE(h.has_value(), length > 0);
        if (h) {
            QCOMPARE(h->length, length);
            QCOMPARE(h->samples, samples);
            QCOMPARE(h->rate, rate);
            QCOMPARE(h->channels, channels);
        }
    }

    void frameStarts()
    {
        QByteArray run;
        run += QByteArray("\xFF\xFB\x10\xC4", 4) + QByteArray(100, '\0');
        run += QByteArray("\xFF\xFB\x12\xC4", 4) + QByteArray(101, '\0');
        const auto *p = reinterpret_cast<const std::uint8_t *>(run.constData());
        bool complete = false;
        QCOMPARE(Mp3FrameStarts(p, std::size_t(run.size()), &complete), (std::vector<std::size_t>{0, 104}));
        QVERIFY(complete);
        // A frame cut short, or bytes that are no frame, end the run.
        QCOMPARE(Mp3FrameStarts(p, std::size_t(run.size() - 1), &complete), (std::vector<std::size_t>{0}));
        QVERIFY(!complete);
        run += "junk";
        QCOMPARE(Mp3FrameStarts(reinterpret_cast<const std::uint8_t *>(run.constData()), std::size_t(run.size()), &complete).size(),
                 std::size_t(2));
        QVERIFY(!complete);
    }
};

QTEST_APPLESS_MAIN(TestChunkJoin)
#include "tst_chunkjoin.moc"
