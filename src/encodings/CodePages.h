#pragma once
#include "core/Encoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Conversions between the three Cyrillic code pages. Bytes below 0x80 never
// change; the tables are fixed and the functions pure. UTF-8 text comes from
// Windows-1251 letter for letter and goes to it in the form speech takes
// (SpokenWin1251); no single byte holds a UTF-8 letter, so CharFromWin1251
// gives "?" for one above 0x7F.
QByteArray FromWin1251(QByteArrayView text, Encoding to);
QByteArray ToWin1251(QByteArrayView text, Encoding from);
char CharFromWin1251(char c, Encoding to);

// Which of the three single-byte pages a loaded document is most likely
// written in, from its first 4092 bytes. GuessFileEncoding asks about UTF-8
// first.
Encoding GuessEncoding(QByteArrayView bytes);

// Bytes of a page <-> the characters shown for them. Exact inverses of each
// other: EncodeForDisplay(DecodeForDisplay(b, e), e) == b for every b and e
// (for Utf8 see Utf8ToDisplay).
QString DecodeForDisplay(QByteArrayView bytes, Encoding e);
QByteArray EncodeForDisplay(QStringView text, Encoding e);

// Interface text <-> Windows-1251, the single-byte form in which keyboard input,
// clipboard text, search strings and everything spoken travel. A character
// without a Windows-1251 form becomes "?".
QByteArray UnicodeToWin1251(QStringView text);
QString Win1251ToUnicode(QByteArrayView text);
