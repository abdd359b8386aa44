#pragma once
#include "core/Encoding.h"

#include <QString>

// Status bar label of each code page (its leading space included).
inline const QString CodePageLabels[3] = {
    QStringLiteral(" ANSI-1251"), QStringLiteral(" OEM-866"), QStringLiteral(" KOI-8r")};

// Spoken after the display font of a code page has been applied, and the tool
// tips of the three code-page commands.
inline const QString CodePageSpokenNames[3] = {QStringLiteral("Кодировка windows"),
                                               QStringLiteral("Кодировка dos"),
                                               QStringLiteral("Кодировка koi8")};

inline QString CodePageLabel(Encoding e) { return CodePageLabels[e <= Koi8r ? e : Win1251]; }
inline QString CodePageSpokenName(Encoding e)
{
    return CodePageSpokenNames[e <= Koi8r ? e : Win1251];
}
