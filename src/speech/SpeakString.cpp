#include "speech/SpeakString.h"
#include "encodings/CurrentEncoding.h"
#include "speech/Dictionary.h"
#include "speech/SpeechObjects.h"

QByteArray SpokenForm(QByteArrayView text)
{
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0)
        text = text.first(nul);
    QByteArray spoken = ApplyDictionary(ToWin1251(text));
    // A rule may not smuggle a NUL in: the engine would stop reading there.
    const qsizetype inner = spoken.indexOf('\0');
    if (inner >= 0)
        spoken.truncate(inner);
    return spoken;
}

bool SendToEngine(const QByteArray &text1251)
{
    ITTSCentral *engine = SpeechObjects.Engine.get();
    if (!engine)
        return false;
    return engine->TextData(QByteArrayView(text1251.constData(), text1251.size() + 1));
}

bool SpeakString(QByteArrayView text)
{
    if (!SpeechObjects.Engine)
        return false;
    return SendToEngine(SpokenForm(text));
}
