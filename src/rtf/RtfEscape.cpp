#include "rtf/RtfEscape.h"

#include "rtf/RtfCharsets.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace {

// The most characters a number takes with its sign: an int, and one unit's \u value.
constexpr int kMaxIntChars = 11;
constexpr int kMaxUnitChars = 6;
// The longest one UTF-16 unit can be written: \u-32768\'hh.
constexpr qsizetype kMaxBytesPerUnit = 2 + kMaxUnitChars + 4;

char *PutText(char *p, const char *text)
{
    const size_t n = std::strlen(text);
    std::memcpy(p, text, n);
    return p + n;
}

// room: what value may take at most, all of it inside the output.
char *PutNumber(char *p, int value, int room)
{
    return std::to_chars(p, p + room, value).ptr;
}

char *PutHex(char *p, int byte)
{
    static const char digits[] = "0123456789abcdef";
    *p++ = '\\';
    *p++ = '\'';
    *p++ = digits[(byte >> 4) & 0xF];
    *p++ = digits[byte & 0xF];
    return p;
}

char *PutUnicode(char *p, char16_t unit)
{
    p = PutText(p, "\\u");
    p = PutNumber(p, static_cast<std::int16_t>(unit), kMaxUnitChars);
    const int fallback = Windows1251ByteFor(unit);
    if (fallback >= 0x80)
        return PutHex(p, fallback);
    *p++ = '?';
    return p;
}

} // namespace

void AppendRtfText(QByteArray &out, QStringView text)
{
    // Written straight into the array's own room for the longest form, then
    // cut to what was written: appending byte by byte cost most of the time
    // of saving a long document.
    const qsizetype start = out.size();
    out.resize(start + text.size() * kMaxBytesPerUnit);
    char *const begin = out.data() + start;
    char *p = begin;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c >= 0x20 && c < 0x7F) {
            if (c == '\\' || c == '{' || c == '}')
                *p++ = '\\';
            *p++ = static_cast<char>(c);
            continue;
        }
        switch (c) {
        case u'\t': p = PutText(p, "\\tab "); continue;
        case 0x2028: p = PutText(p, "\\line "); continue;
        case 0x00A0: p = PutText(p, "\\~"); continue;
        case 0x00AD: p = PutText(p, "\\-"); continue;
        case 0x2011: p = PutText(p, "\\_"); continue;
        case 0xFFFC: continue; // an embedded object: nothing to write
        default: break;
        }
        if (c < 0x80)
            continue; // other control characters carry no text
        p = PutUnicode(p, c);
    }
    out.resize(start + (p - begin));
}

void AppendRtfWord(QByteArray &out, const char *word, int value)
{
    char digits[kMaxIntChars];
    out.append(word);
    out.append(digits, PutNumber(digits, value, kMaxIntChars) - digits);
}
