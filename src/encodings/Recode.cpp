#include "encodings/Recode.h"

#include "encodings/GlyphTables.h"
#include "encodings/SinglePageForm.h"
#include "encodings/Utf8Display.h"

#include <QString>

namespace {

constexpr char16_t NoCharacter = 0xFFFD;

// The characters of the bytes; NoCharacter for what stands for none, counted
// in without (a U+FFFD of the text itself is not).
QString CharactersOf(QByteArrayView bytes, Encoding from, qsizetype &without)
{
    if (from == Utf8) {
        if (StartsWithUtf8ByteOrderMark(bytes))
            bytes = bytes.sliced(Utf8ByteOrderMark.size());
        const qsizetype before = bytes.count(QByteArrayView("\xEF\xBF\xBD"));
        QString text = QString::fromUtf8(bytes);
        without += text.count(QChar(NoCharacter)) - before;
        return text;
    }
    const auto &system = SystemGlyphs(from);
    const auto &display = DisplayGlyphs(from);
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *o = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = std::uint8_t(bytes[i]);
        // The display shows a byte its page leaves unassigned as U+FFFD.
        if (display[b] == NoCharacter) {
            o[i] = NoCharacter;
            ++without;
        } else {
            o[i] = system[b];
        }
    }
    return text;
}

QByteArray Convert(QByteArrayView bytes, Encoding from, Encoding to, qsizetype &without)
{
    without = 0;
    if (from == to)
        return bytes.toByteArray();
    const QString text = CharactersOf(bytes, from, without);
    if (to == Utf8)
        return text.toUtf8();
    // Counted again with everything else the page cannot hold.
    return ToSinglePage(text, to, char(FillerByte(to)), &without);
}

} // namespace

QByteArray Recode(QByteArrayView bytes, Encoding from, Encoding to)
{
    qsizetype without = 0;
    return Convert(bytes, from, to, without);
}

qsizetype CountWithoutForm(QByteArrayView bytes, Encoding from, Encoding to)
{
    qsizetype without = 0;
    Convert(bytes, from, to, without);
    return without;
}
