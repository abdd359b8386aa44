#pragma once
#include "core/Encoding.h"

#include <QByteArray>
#include <QByteArrayView>

// A document's bytes in encoding `from` -> the same characters in encoding
// `to`. Line ends and every other byte below 0x80 stay as they are. A UTF-8
// byte-order mark at the start is dropped when leaving UTF-8 and none is
// added when going into it.
//
// A character `to` cannot hold is written as SinglePageForm does (marks
// dropped, letters reduced to their base letter, else the page's filler:
// "?", the black square in KOI8-R). What has no character at all (a byte of
// no well-formed UTF-8 sequence, Windows-1251's unassigned 0x98) becomes that
// filler, or U+FFFD in UTF-8.
QByteArray Recode(QByteArrayView bytes, Encoding from, Encoding to);

// How many characters Recode would write otherwise than as themselves: the
// number to tell the user before they are replaced.
qsizetype CountWithoutForm(QByteArrayView bytes, Encoding from, Encoding to);
