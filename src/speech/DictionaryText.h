#pragma once
#include <QByteArray>
#include <QByteArrayView>

// The bytes of a dictionary file as Windows-1251, the form its rules are
// matched in. Linux editors write UTF-8: a file that is valid UTF-8 and holds
// a multi-byte sequence is taken as UTF-8 (a byte-order mark is dropped) and
// converted line by line into the form spoken text takes (stress marks
// dropped, letters reduced to their Windows-1251 base letter, é -> e). A rule
// whose key still has a character without such a form could never match and
// is left out; in a replacement such characters are left out. Only what
// stands before 0x1A counts. Any other file is Windows-1251 already and comes
// back as it is.
QByteArray DictionaryFileTo1251(QByteArrayView file);
