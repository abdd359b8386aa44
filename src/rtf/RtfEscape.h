#pragma once
#include <QByteArray>
#include <QStringView>

// Appends text as RTF: ASCII as itself with \ { } escaped, tabs and line
// breaks as control words, everything above 0x7F as \uN (signed 16-bit,
// surrogate pairs as two) followed by one fallback byte for \uc1: the
// Windows-1251 byte as \'hh, or "?".
void AppendRtfText(QByteArray &out, QStringView text);

// Appends a control word with its number, as \fs24.
void AppendRtfWord(QByteArray &out, const char *word, int value);
