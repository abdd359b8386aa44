#pragma once
#include "core/Encoding.h"

#include <QString>

// Status bar label of each encoding (its leading space included).
inline const QString CodePageLabels[4] = {QStringLiteral(" ANSI-1251"), QStringLiteral(" OEM-866"),
                                          QStringLiteral(" KOI-8r"), QStringLiteral(" UTF-8")};

// Spoken after the display font of an encoding has been applied, and the tool
// tips of the code-page commands.
inline const QString CodePageSpokenNames[4] = {
    QStringLiteral("Кодировка windows"), QStringLiteral("Кодировка dos"),
    QStringLiteral("Кодировка koi8"), QStringLiteral("Кодировка UTF-8")};

inline QString CodePageLabel(Encoding e) { return CodePageLabels[e <= Utf8 ? e : Win1251]; }
inline QString CodePageSpokenName(Encoding e)
{
    return CodePageSpokenNames[e <= Utf8 ? e : Win1251];
}
