#pragma once
// The embedded engine speaking a text in one piece, in the test's own
// process: what an export of the same text is measured against.
#include "encodings/CodePages.h"
#include "speech/EspeakWorker.h"
#include "speech/TTSEnumerator.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <vector>

// voice: the embedded engine's identifier; empty: its Russian voice.
inline std::vector<std::int16_t> SpeakInOnePiece(const QByteArray &text1251, int rate = 175, int pitch = 50,
                                                 std::string voice = {})
{
    EspeakWorker &worker = EspeakWorker::Instance();
    std::vector<std::int16_t> pcm;
    const std::string utf8 = Win1251ToUnicode(text1251).toStdString();
    if (voice.empty())
        voice = EmbeddedVoiceOfMode(0);
    worker.Run([&] {
        worker.Synthesize(utf8, voice, rate, pitch, [&](const std::int16_t *s, int n) {
            pcm.insert(pcm.end(), s, s + n);
            return true;
        });
    });
    return pcm;
}

inline double SecondsOf(const std::vector<std::int16_t> &pcm)
{
    return double(pcm.size()) / EspeakWorker::Instance().SampleRate();
}

// The program's sample Russian document, Windows-1251.
inline QByteArray SampleRussianText()
{
    QFile f(qEnvironmentVariable("ONDRAVELIX_SOURCE_DIR") + QStringLiteral("/resources/samples/sample-1251.txt"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
