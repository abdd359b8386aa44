// The export pipeline with the real engine and encoder, its files decoded
// back with mpg123.
#include "reading/Mp3Export.h"
#include "reading/SpeechChunks.h"
#include "recording/Id3Tag.h"
#include "speech/TTSEnumerator.h"

#include "support/EngineReference.h"
#include "support/Mp3Probe.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cmath>
#include <thread>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

Mp3Export::Options FullVolume()
{
    Mp3Export::Options o;
    o.voice = EmbeddedVoiceOfMode(0);
    o.volume = 255;
    o.title = "test";
    return o;
}

} // namespace

class TestMp3Export : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QByteArray text_;

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        text_ = SampleRussianText();
        QVERIFY(text_.size() > 1000);
        QVERIFY(EspeakWorker::Instance().SampleRate() > 0);
    }

    // Many small pieces: the file is one stream of mono 44.1 kHz frames of
    // the default format, as long as the text spoken in one piece.
    void piecesMakeOneStream()
    {
        Mp3Export::Options o = FullVolume();
        o.chunkTarget = 60;
        Mp3Export exporter(o);
        const QString out = dir_.filePath(QStringLiteral("short.mp3"));
        QCOMPARE(exporter.Run(text_, out), QString());
        const Mp3Export::Stats &stats = exporter.LastStats();
        QVERIFY2(stats.pieces >= 10, qPrintable(QString::number(stats.pieces)));

        const QByteArray file = ReadAll(out);
        const QByteArray tag = Id3Tag("test");
        QVERIFY(file.startsWith(tag));
        bool ok = false;
        const QVector<Mp3Frame> frames = ParseMp3Frames(file, int(tag.size()), &ok);
        QVERIFY(ok);
        QCOMPARE(std::uint64_t(frames.size()) * 1152, stats.mp3Samples);
        for (const Mp3Frame &f : frames) {
            QCOMPARE(f.rate, 44100);
            QVERIFY(f.mono);
            QCOMPARE(f.kbps, 32);
        }

        const DecodedPcm pcm = DecodeMp3(out, dir_.filePath(QStringLiteral("short.wav")));
        QVERIFY2(pcm.ok, qPrintable(pcm.error));
        QCOMPARE(pcm.channels, 1);
        QCOMPARE(pcm.rate, 44100);
        const double exported = double(pcm.frames()) / pcm.rate;
        const double whole = SecondsOf(SpeakInOnePiece(text_));
        qInfo("%zu pieces: %.3f s exported, %.3f s in one piece", stats.pieces, exported, whole);
        QVERIFY2(std::abs(exported - whole) <= 0.05 * whole, qPrintable(QString::number(exported - whole)));
    }

    // Where pieces meet, the stream holds the pieces' own sound and nothing
    // more: at most 30 ms per join (plus one encoder's delay and flush at
    // the ends), and no speech is lost.
    void joinsAddNoGap()
    {
        Mp3Export::Options o = FullVolume();
        o.chunkTarget = 40;
        Mp3Export exporter(o);
        const QString out = dir_.filePath(QStringLiteral("joins.mp3"));
        QCOMPARE(exporter.Run(text_, out), QString());
        const Mp3Export::Stats &stats = exporter.LastStats();
        const double joins = double(stats.pieces - 1);
        QVERIFY(joins >= 15);
        const DecodedPcm pcm = DecodeMp3(out, dir_.filePath(QStringLiteral("joins.wav")));
        QVERIFY2(pcm.ok, qPrintable(pcm.error));
        const double decoded = double(pcm.frames()) / pcm.rate;
        const double spoken = double(stats.spokenSamples) / stats.engineRate;
        // One encoder's delay and flush: 576 + 2 * 1152 samples at most.
        const double ends = (576.0 + 2 * 1152) / 44100;
        const double added = decoded - spoken;
        qInfo("%.0f joins: %.1f ms added in all, %.2f ms per join", joins, added * 1000,
              (added - ends) * 1000 / joins);
        QVERIFY2(added <= joins * 0.030 + ends, qPrintable(QString::number(added)));
        QVERIFY2(added >= -joins * 0.030, qPrintable(QString::number(added)));

        // The sound itself is all there: as many loud windows as the text
        // spoken in one piece.
        std::vector<std::int16_t> whole = SpeakInOnePiece(text_);
        DecodedPcm reference;
        reference.channels = 1;
        reference.rate = EspeakWorker::Instance().SampleRate();
        reference.samples = QVector<std::int16_t>(whole.begin(), whole.end());
        const double loud = LoudSeconds(pcm), loudWhole = LoudSeconds(reference);
        qInfo("loud: %.2f s exported, %.2f s in one piece", loud, loudWhole);
        QVERIFY2(std::abs(loud - loudWhole) <= 0.03 * loudWhole, qPrintable(QString::number(loud - loudWhole)));
    }

    void volumeScalesTheSound()
    {
        Mp3Export::Options o = FullVolume();
        const QByteArray sentence = text_.left(text_.indexOf('.', 200) + 1);
        Mp3Export full(o);
        QCOMPARE(full.Run(sentence, dir_.filePath(QStringLiteral("full.mp3"))), QString());
        o.volume = 64;
        Mp3Export quarter(o);
        QCOMPARE(quarter.Run(sentence, dir_.filePath(QStringLiteral("quarter.mp3"))), QString());
        const DecodedPcm a = DecodeMp3(dir_.filePath(QStringLiteral("full.mp3")), dir_.filePath(QStringLiteral("a.wav")));
        const DecodedPcm b = DecodeMp3(dir_.filePath(QStringLiteral("quarter.mp3")), dir_.filePath(QStringLiteral("b.wav")));
        QVERIFY(a.ok && b.ok);
        const double ratio = b.Rms() / a.Rms();
        QVERIFY2(std::abs(ratio - 64.0 / 255) < 0.02, qPrintable(QString::number(ratio)));
    }

    // Stereo formats carry the same sound in both channels.
    void stereoFormat()
    {
        Mp3Export::Options o = FullVolume();
        o.bitrateIndex = 0;   // stereo, 128 kbit/s
        Mp3Export exporter(o);
        const QString out = dir_.filePath(QStringLiteral("stereo.mp3"));
        QCOMPARE(exporter.Run(text_.left(300), out), QString());
        bool ok = false;
        const QVector<Mp3Frame> frames = ParseMp3Frames(ReadAll(out), int(Id3Tag("test").size()), &ok);
        QVERIFY(ok && !frames.isEmpty());
        QCOMPARE(frames.first().kbps, 128);
        QVERIFY(!frames.first().mono);
        const DecodedPcm pcm = DecodeMp3(out, dir_.filePath(QStringLiteral("stereo.wav")));
        QVERIFY(pcm.ok);
        QCOMPARE(pcm.channels, 2);
    }

    void cancelLeavesNoFile()
    {
        QByteArray book;
        while (book.size() < 400000)
            book += text_;
        Mp3Export::Options o = FullVolume();
        o.encoders = 1;
        Mp3Export exporter(o);
        bool cancelledOnce = false;
        exporter.SetProgressHandler([&](const Mp3Export::Progress &p) {
            if (!cancelledOnce && p.doneBytes > 0) {
                cancelledOnce = true;
                exporter.Cancel();
            }
        });
        const QString out = dir_.filePath(QStringLiteral("cancelled.mp3"));
        QVERIFY(!exporter.Run(book, out).isEmpty());
        QVERIFY(cancelledOnce);
        QVERIFY(!QFile::exists(out));
        QCOMPARE(QDir(dir_.path()).entryList({QStringLiteral("cancelled.mp3*")}), QStringList());
    }

    void nothingToSayIsRefused()
    {
        Mp3Export exporter(FullVolume());
        const QString out = dir_.filePath(QStringLiteral("silent.mp3"));
        QVERIFY(!exporter.Run(QByteArray(" ... \r\n -- ; "), out).isEmpty());
        QVERIFY(!QFile::exists(out));
    }
};

QTEST_GUILESS_MAIN(TestMp3Export)
#include "tst_mp3export.moc"
