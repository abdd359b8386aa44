#include "speech/SpeakString.h"
#include "encodings/CodePages.h"
#include "speech/Dictionary.h"
#include "speech/SpeechObjects.h"

namespace {

QByteArrayView BeforeNul(QByteArrayView text)
{
    const qsizetype nul = text.indexOf('\0');
    return nul >= 0 ? text.first(nul) : text;
}

} // namespace

QByteArray SpokenForm1251(QByteArrayView text1251)
{
    QByteArray spoken = ApplyDictionary(BeforeNul(text1251));
    // A rule may not smuggle a NUL in: the engine would stop reading there.
    const qsizetype inner = spoken.indexOf('\0');
    if (inner >= 0)
        spoken.truncate(inner);
    return spoken;
}

QByteArray SpokenForm(QByteArrayView text, Encoding from)
{
    return SpokenForm1251(ToWin1251(BeforeNul(text), from));
}

bool SendToEngine(SpeechObjects &speech, const QByteArray &text1251)
{
    ITTSCentral *engine = speech.Engine.get();
    if (!engine)
        return false;
    return engine->TextData(QByteArrayView(text1251.constData(), text1251.size() + 1));
}

bool SpeakString(SpeechObjects &speech, QByteArrayView text, Encoding from)
{
    if (!speech.Engine)
        return false;
    return SendToEngine(speech, SpokenForm(text, from));
}
