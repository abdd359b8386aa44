#pragma once
#include <QByteArrayView>
#include <QString>

// What an engine hears: the Windows-1251 text given to TextData as Unicode.
QString DecodeSpeechText(QByteArrayView win1251);
