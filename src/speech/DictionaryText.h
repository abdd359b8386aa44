#pragma once
#include <QByteArray>
#include <QByteArrayView>

// The bytes of a dictionary file as Windows-1251, the form its rules are
// matched in. Linux editors write UTF-8: a file that is valid UTF-8 and holds
// a multi-byte sequence is taken as UTF-8 (a byte-order mark is dropped) and
// converted line by line; a rule whose key has a character Windows-1251 lacks
// could never match and is left out, and such characters are left out of a
// replacement. Any other file is Windows-1251 already and comes back as it is.
QByteArray DictionaryFileTo1251(QByteArrayView file);
