#include "speech/SpeechText.h"

#include <QStringDecoder>

QString DecodeSpeechText(QByteArrayView win1251)
{
    while (!win1251.isEmpty() && win1251.back() == '\0')
        win1251.chop(1);
    QStringDecoder decoder("windows-1251");
    if (!decoder.isValid())
        return QString::fromLatin1(win1251);
    return decoder(win1251);
}
