#include "encodings/FileEncodingGuess.h"

#include "encodings/CodePages.h"
#include "encodings/Utf8Display.h"
#include "encodings/Utf8Sequence.h"

#include <cstring>

bool LooksLikeUtf8(QByteArrayView bytes)
{
    if (StartsWithUtf8ByteOrderMark(bytes))
        return true;
    const auto *p = reinterpret_cast<const std::uint8_t *>(bytes.data());
    const std::uint8_t *const end = p + std::min(bytes.size(), Utf8GuessLength);
    bool multiByte = false;
    while (p < end) {
        // ASCII, sixteen bytes at a time.
        while (end - p >= 16) {
            std::uint64_t a, b;
            std::memcpy(&a, p, 8);
            std::memcpy(&b, p + 8, 8);
            if ((a | b) & 0x8080808080808080ull)
                break;
            p += 16;
        }
        if (p == end)
            break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const Utf8Sequence s = ReadUtf8Sequence(p, std::size_t(end - p));
        if (s.length == 0)
            return s.truncated && multiByte;
        multiByte = true;
        p += s.length;
    }
    return multiByte;
}

Encoding GuessFileEncoding(QByteArrayView bytes)
{
    return LooksLikeUtf8(bytes) ? Utf8 : GuessEncoding(bytes);
}
