#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// UTF-8 bytes <-> the characters the editor shows for them, exact inverses:
// Utf8FromDisplay(Utf8ToDisplay(b)) == b for every byte string b.
// - Each byte that is not part of a well-formed sequence shows as a character
//   of its own, U+DC00 + byte (a lone low surrogate, U+DC80..U+DCFF). Valid
//   UTF-8 never holds a surrogate, so these cannot be mistaken for text; the
//   text widgets keep them and draw them as the replacement mark.
// - Bytes below 0x80 show as in every page: control bytes as their Control
//   Pictures, TAB, LF and CR as themselves.
// - A few characters cannot stand as themselves in the editor and show as
//   their bytes, each as its U+DC00 + byte: the Control Pictures that stand for
//   control bytes, U+2029 (the widget's line break), U+FDD0 and U+FDD1 (its
//   frame marks) and U+FEFF (dropped where inserted text begins with it).
QString Utf8ToDisplay(QByteArrayView bytes);
QByteArray Utf8FromDisplay(QStringView text);

// The character that shows a byte of no well-formed sequence.
constexpr char16_t StrayByteCharacter(std::uint8_t byte)
{
    return char16_t(0xDC00 + byte);
}

// The byte-order mark a UTF-8 file may start with.
inline constexpr QByteArrayView Utf8ByteOrderMark("\xEF\xBB\xBF", 3);
inline bool StartsWithUtf8ByteOrderMark(QByteArrayView bytes)
{
    return bytes.startsWith(Utf8ByteOrderMark);
}
