#pragma once
#include <cstddef>
#include <cstdint>

// The UTF-8 sequence that starts at p, with left bytes available (left >= 1).
// Well-formed as Unicode defines it: no overlong forms, no surrogates, nothing
// above U+10FFFF.
struct Utf8Sequence {
    int length;       // 1..4 when well-formed; 0 when not
    bool truncated;   // not well-formed only because the bytes end too early
    char32_t code;    // the character when well-formed
};

inline Utf8Sequence ReadUtf8Sequence(const std::uint8_t *p, std::size_t left)
{
    const std::uint8_t b = p[0];
    if (b < 0x80)
        return {1, false, b};
    int length;
    std::uint8_t low = 0x80, high = 0xBF;   // the allowed range of the second byte
    char32_t code;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        code = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        code = b & 0x0F;
        if (b == 0xE0)
            low = 0xA0;
        else if (b == 0xED)
            high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        code = b & 0x07;
        if (b == 0xF0)
            low = 0x90;
        else if (b == 0xF4)
            high = 0x8F;
    } else {
        return {0, false, 0};
    }
    for (int k = 1; k < length; ++k) {
        if (std::size_t(k) >= left)
            return {0, true, 0};
        const std::uint8_t c = p[k];
        if (k == 1 ? (c < low || c > high) : (c & 0xC0) != 0x80)
            return {0, false, 0};
        code = (code << 6) | (c & 0x3F);
    }
    return {length, false, code};
}
