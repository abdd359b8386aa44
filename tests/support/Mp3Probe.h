#pragma once
// Reading back what a recording wrote: the MPEG frame headers after the tag,
// and the PCM that mpg123 decodes from the file.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QVector>
#include <QtEndian>
#include <cmath>
#include <cstdint>
#include <cstring>

struct Mp3Frame {
    int offset = 0;
    int length = 0;
    int kbps = 0;
    int rate = 0;
    bool mono = false;
    int modeBits = 0;
    bool crc = false, privateBit = false, copyright = false, original = false;
    int emphasis = 0;
};

// Walks the frames from offset to the end; stops (ok = false) at the first
// byte that does not start a MPEG-1 Layer III frame.
inline QVector<Mp3Frame> ParseMp3Frames(const QByteArray &file, int offset, bool *ok)
{
    static const int kbpsTable[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int rateTable[4] = {44100, 48000, 32000, 0};
    QVector<Mp3Frame> frames;
    *ok = true;
    const auto *b = reinterpret_cast<const unsigned char *>(file.constData());
    while (offset < file.size()) {
        if (offset + 4 > file.size() || b[offset] != 0xFF || (b[offset + 1] & 0xFE) != 0xFA) {
            *ok = false;
            break;
        }
        Mp3Frame f;
        f.offset = offset;
        f.crc = !(b[offset + 1] & 1);
        f.kbps = kbpsTable[b[offset + 2] >> 4];
        f.rate = rateTable[(b[offset + 2] >> 2) & 3];
        const int padding = (b[offset + 2] >> 1) & 1;
        f.privateBit = b[offset + 2] & 1;
        f.modeBits = b[offset + 3] >> 6;
        f.mono = f.modeBits == 3;
        f.copyright = (b[offset + 3] >> 3) & 1;
        f.original = (b[offset + 3] >> 2) & 1;
        f.emphasis = b[offset + 3] & 3;
        if (!f.kbps || !f.rate) {
            *ok = false;
            break;
        }
        f.length = 144000 * f.kbps / f.rate + padding;
        frames.append(f);
        offset += f.length;
    }
    return frames;
}

// The side information of a frame begins right after the header (no CRC);
// an info frame of an encoder carries "Xing" or "Info" there.
inline bool IsInfoFrame(const QByteArray &file, const Mp3Frame &f)
{
    const QByteArray body = file.mid(f.offset + 4, f.length - 4);
    return body.contains("Xing") || body.contains("Info") || body.contains("LAME");
}

struct DecodedPcm {
    bool ok = false;
    int channels = 0;
    int rate = 0;
    QVector<std::int16_t> samples;   // interleaved
    QString error;

    qint64 frames() const { return channels ? samples.size() / channels : 0; }
    double Rms(qint64 fromFrame = 0, qint64 toFrame = -1) const
    {
        if (toFrame < 0)
            toFrame = frames();
        double sum = 0;
        qint64 n = 0;
        for (qint64 i = fromFrame * channels; i < toFrame * channels && i < samples.size(); ++i, ++n)
            sum += double(samples[i]) * samples[i];
        return n ? std::sqrt(sum / n) : 0;
    }
};

// Seconds of decoded sound louder than a whisper, in windows of 50 ms.
inline double LoudSeconds(const DecodedPcm &d)
{
    const qint64 window = d.rate / 20;
    int loud = 0;
    for (qint64 f = 0; f + window <= d.frames(); f += window)
        loud += d.Rms(f, f + window) > 300 ? 1 : 0;
    return loud / 20.0;
}

// Decodes with mpg123 into a WAV file and reads its format and samples.
inline DecodedPcm DecodeMp3(const QString &mp3, const QString &wav)
{
    DecodedPcm d;
    QProcess p;
    p.start(QStringLiteral("mpg123"), {QStringLiteral("-q"), QStringLiteral("-w"), wav, mp3});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        d.error = QString::fromLocal8Bit(p.readAllStandardError());
        return d;
    }
    QFile f(wav);
    if (!f.open(QIODevice::ReadOnly)) {
        d.error = QStringLiteral("no wav");
        return d;
    }
    const QByteArray w = f.readAll();
    // RIFF chunks: find "fmt " and "data".
    int pos = 12;
    QByteArray data;
    while (pos + 8 <= w.size()) {
        const QByteArray id = w.mid(pos, 4);
        const quint32 size = qFromLittleEndian<quint32>(w.constData() + pos + 4);
        if (id == "fmt ") {
            d.channels = qFromLittleEndian<quint16>(w.constData() + pos + 10);
            d.rate = int(qFromLittleEndian<quint32>(w.constData() + pos + 12));
        } else if (id == "data") {
            data = w.mid(pos + 8, int(qMin<quint32>(size, quint32(w.size() - pos - 8))));
            break;
        }
        pos += 8 + int(size) + int(size & 1);
    }
    d.samples.resize(data.size() / 2);
    std::memcpy(d.samples.data(), data.constData(), size_t(d.samples.size()) * 2);
    d.ok = d.channels > 0 && d.rate > 0;
    return d;
}
