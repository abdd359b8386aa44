#pragma once
#include "core/Encoding.h"

#include <QByteArrayView>

// How much of a file the UTF-8 test reads.
constexpr qsizetype Utf8GuessLength = qsizetype(1) << 20;

// True when bytes start with the UTF-8 byte-order mark, or when their first
// Utf8GuessLength bytes are well-formed UTF-8 holding at least one character
// of more than one byte. A sequence cut off where the bytes read end counts
// as well-formed: the file may go on, or have been cut short.
bool LooksLikeUtf8(QByteArrayView bytes);

// The encoding of a loaded plain-text file: Utf8 when it looks like UTF-8,
// otherwise the guess among the three single-byte pages (GuessEncoding).
Encoding GuessFileEncoding(QByteArrayView bytes);
