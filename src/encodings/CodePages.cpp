#include "encodings/CodePages.h"

#include "encodings/ByteTranslate.h"
#include "encodings/CodePageTables.h"
#include "encodings/GlyphTables.h"
#include "encodings/LargeBuffer.h"
#include "encodings/SpokenText.h"
#include "encodings/Utf8Display.h"

namespace {

QByteArray Translate(QByteArrayView text, const HighHalfTable *table)
{
    if (!table)
        return text.toByteArray();
    QByteArray out(text.size(), Qt::Uninitialized);
    PrepareLargeBuffer(out.data(), std::size_t(out.size()));
    TranslateHighBytes(reinterpret_cast<const std::uint8_t *>(text.data()),
                       reinterpret_cast<std::uint8_t *>(out.data()), std::size_t(text.size()),
                       *table);
    return out;
}

QString Decode(QByteArrayView bytes, const std::array<char16_t, 256> &glyphs)
{
    QString out(bytes.size(), Qt::Uninitialized);
    PrepareLargeBuffer(out.data(), std::size_t(out.size()) * sizeof(QChar));
    const auto *in = reinterpret_cast<const std::uint8_t *>(bytes.data());
    auto *o = reinterpret_cast<char16_t *>(out.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i)
        o[i] = glyphs[in[i]];
    return out;
}

// One byte per character: a pair of surrogates is one character the page
// cannot hold, so it becomes one filler byte, not two.
QByteArray Encode(QStringView text, const std::array<std::uint8_t, 65536> &bytes,
                  std::uint8_t filler)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    PrepareLargeBuffer(out.data(), std::size_t(out.size()));
    const auto *in = reinterpret_cast<const char16_t *>(text.data());
    auto *o = reinterpret_cast<std::uint8_t *>(out.data());
    const qsizetype n = text.size();
    qsizetype w = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i];
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(in[i + 1])) {
            o[w++] = filler;
            ++i;
            continue;
        }
        o[w++] = bytes[c];
    }
    out.truncate(w);
    return out;
}

// The guess looks at the start of a document only, as much as one plain text
// read gives.
constexpr qsizetype GuessSampleLength = 4092;

} // namespace

QByteArray FromWin1251(QByteArrayView text, Encoding to)
{
    if (to == Utf8)
        return Win1251ToUnicode(text).toUtf8();
    return Translate(text, TableFromWin1251(to));
}

QByteArray ToWin1251(QByteArrayView text, Encoding from)
{
    if (from == Utf8)
        return SpokenWin1251(QString::fromUtf8(text));
    return Translate(text, TableToWin1251(from));
}

char CharFromWin1251(char c, Encoding to)
{
    const auto b = std::uint8_t(c);
    if (b < 0x80)
        return c;
    if (to == Utf8)
        return FillerByte(Utf8);
    const HighHalfTable *table = TableFromWin1251(to);
    if (!table)
        return c;
    return char((*table)[b - 0x80]);
}

Encoding GuessEncoding(QByteArrayView bytes)
{
    const auto *s = reinterpret_cast<const std::uint8_t *>(bytes.data());
    const qsizetype n = std::min(bytes.size(), GuessSampleLength);
    auto at = [&](qsizetype i) -> std::uint8_t { return i < n ? s[i] : 0; };

    // Windows-1251 "туыьюя"; DOS 866 "АЕИОУаеик" and shade and line characters.
    static constexpr auto classes = [] {
        std::array<std::uint8_t, 256> c{};
        for (int b : {0xF2, 0xF3, 0xFB, 0xFC, 0xFE, 0xFF})
            c[b] |= 1;
        for (int b : {0x80, 0x85, 0x88, 0x8E, 0x93, 0xA0, 0xA5, 0xA8, 0xAA, 0xB0, 0xB1, 0xB2,
                      0xB4, 0xBA, 0xBF})
            c[b] |= 2;
        return c;
    }();

    qsizetype w = 0, d = 0, k = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const std::uint8_t b = s[i];
        w += classes[b] & 1;
        d += classes[b] >> 1;
        // A KOI8-R capital then a small letter, not inside a Latin word.
        if (b < 0x61 && at(i + 1) >= 0xE0 && at(i + 2) >= 0xC0 && at(i + 2) <= 0xDF)
            ++k;
    }
    if (d > w)
        return Dos866;
    if (k > 0)
        return Koi8r;
    return Win1251;
}

QString DecodeForDisplay(QByteArrayView bytes, Encoding e)
{
    if (e == Utf8)
        return Utf8ToDisplay(bytes);
    return Decode(bytes, DisplayGlyphs(e));
}

QByteArray EncodeForDisplay(QStringView text, Encoding e)
{
    if (e == Utf8)
        return Utf8FromDisplay(text);
    return Encode(text, DisplayBytes(e), FillerByte(e));
}

QByteArray UnicodeToWin1251(QStringView text)
{
    return Encode(text, SystemBytes(Win1251), FillerByte(Win1251));
}

QString Win1251ToUnicode(QByteArrayView text)
{
    return Decode(text, SystemGlyphs(Win1251));
}
