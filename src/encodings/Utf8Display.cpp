#include "encodings/Utf8Display.h"

#include "encodings/GlyphTables.h"
#include "encodings/LargeBuffer.h"
#include "encodings/Utf8Sequence.h"

#include <array>
#include <cstring>

namespace {

// The Control Pictures U+2400..U+2421 that stand for a byte below 0x80, and
// that byte; 0xFF where the picture stands for nothing.
constexpr char32_t PicturesFirst = 0x2400, PicturesLast = 0x2421;
const std::array<std::uint8_t, PicturesLast - PicturesFirst + 1> &PictureBytes()
{
    static const auto table = [] {
        std::array<std::uint8_t, PicturesLast - PicturesFirst + 1> t;
        t.fill(0xFF);
        const auto &glyphs = DisplayGlyphs(Utf8);
        for (int b = 0; b < 0x80; ++b)
            if (glyphs[b] != b && glyphs[b] >= PicturesFirst && glyphs[b] <= PicturesLast)
                t[glyphs[b] - PicturesFirst] = std::uint8_t(b);
        return t;
    }();
    return table;
}

bool ShownAsBytes(char32_t c)
{
    if (c >= PicturesFirst && c <= PicturesLast)
        return PictureBytes()[c - PicturesFirst] != 0xFF;
    return c == 0x2029 || c == 0xFDD0 || c == 0xFDD1 || c == 0xFEFF;
}

} // namespace

QString Utf8ToDisplay(QByteArrayView bytes)
{
    // Never more characters than bytes: a four-byte sequence gives two.
    QString out(bytes.size(), Qt::Uninitialized);
    PrepareLargeBuffer(out.data(), std::size_t(out.size()) * sizeof(QChar));
    const auto &glyphs = DisplayGlyphs(Utf8);
    const auto *p = reinterpret_cast<const std::uint8_t *>(bytes.data());
    const std::uint8_t *const end = p + bytes.size();
    auto *const begin = reinterpret_cast<char16_t *>(out.data());
    char16_t *o = begin;
    while (p < end) {
        // Runs of ASCII, eight bytes at a time.
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ull)
                break;
            for (int k = 0; k < 8; ++k)
                o[k] = glyphs[p[k]];
            o += 8;
            p += 8;
        }
        if (p == end)
            break;
        const std::uint8_t b = *p;
        if (b < 0x80) {
            *o++ = glyphs[b];
            ++p;
            continue;
        }
        // Two bytes (Cyrillic among them): none of these is shown as bytes.
        if (b >= 0xC2 && b <= 0xDF && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
            *o++ = char16_t(((b & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
            continue;
        }
        const Utf8Sequence s = ReadUtf8Sequence(p, std::size_t(end - p));
        if (s.length == 0) {
            *o++ = StrayByteCharacter(b);
            ++p;
        } else if (ShownAsBytes(s.code)) {
            for (int k = 0; k < s.length; ++k)
                *o++ = StrayByteCharacter(p[k]);
            p += s.length;
        } else if (s.code >= 0x10000) {
            *o++ = QChar::highSurrogate(s.code);
            *o++ = QChar::lowSurrogate(s.code);
            p += s.length;
        } else {
            *o++ = char16_t(s.code);
            p += s.length;
        }
    }
    out.truncate(o - begin);
    return out;
}

QByteArray Utf8FromDisplay(QStringView text)
{
    QByteArray out(text.size() * 3, Qt::Uninitialized);
    PrepareLargeBuffer(out.data(), std::size_t(out.size()));
    const auto *in = reinterpret_cast<const char16_t *>(text.data());
    const qsizetype n = text.size();
    auto *const begin = reinterpret_cast<std::uint8_t *>(out.data());
    std::uint8_t *o = begin;
    auto put = [&o](char32_t c) {
        if (c < 0x80) {
            *o++ = std::uint8_t(c);
        } else if (c < 0x800) {
            *o++ = std::uint8_t(0xC0 | (c >> 6));
            *o++ = std::uint8_t(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *o++ = std::uint8_t(0xE0 | (c >> 12));
            *o++ = std::uint8_t(0x80 | ((c >> 6) & 0x3F));
            *o++ = std::uint8_t(0x80 | (c & 0x3F));
        } else {
            *o++ = std::uint8_t(0xF0 | (c >> 18));
            *o++ = std::uint8_t(0x80 | ((c >> 12) & 0x3F));
            *o++ = std::uint8_t(0x80 | ((c >> 6) & 0x3F));
            *o++ = std::uint8_t(0x80 | (c & 0x3F));
        }
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i];
        if (c < 0x80) {
            *o++ = std::uint8_t(c);
        } else if (QChar::isSurrogate(c)) {
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(in[i + 1])) {
                put(QChar::surrogateToUcs4(c, in[i + 1]));
                ++i;
            } else if (c >= StrayByteCharacter(0x80) && c <= StrayByteCharacter(0xFF)) {
                *o++ = std::uint8_t(c - 0xDC00);
            } else {
                put(0xFFFD);   // half a character: nothing the display ever holds
            }
        } else if (c >= PicturesFirst && c <= PicturesLast && PictureBytes()[c - PicturesFirst] != 0xFF) {
            *o++ = PictureBytes()[c - PicturesFirst];
        } else {
            put(c);
        }
    }
    out.truncate(o - begin);
    return out;
}
