#include "rtf/RtfTokenizer.h"

#include <array>
#include <climits>
#include <cstring>

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Each byte's value as a hex digit, or -1.
constexpr auto kHexDigits = [] {
    std::array<std::int8_t, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    return t;
}();

int HexValue(char c) { return kHexDigits[static_cast<std::uint8_t>(c)]; }

// Raw text ends at any of these bytes.
bool IsSpecial(char c) { return c == '\\' || c == '{' || c == '}' || c == '\r' || c == '\n'; }

} // namespace

RtfToken RtfTokenizer::next()
{
    const qsizetype size = data_.size();
    const char *d = data_.data();
    while (pos_ < size) {
        const char c = d[pos_];
        switch (c) {
        case '{':
            ++pos_;
            return {RtfToken::GroupOpen};
        case '}':
            ++pos_;
            return {RtfToken::GroupClose};
        case '\r':
        case '\n':
            ++pos_; // raw line breaks carry no meaning
            continue;
        case '\\':
            return readControl();
        default: {
            const qsizetype start = pos_;
            ++pos_;
            while (pos_ < size && !IsSpecial(d[pos_]))
                ++pos_;
            RtfToken t{RtfToken::Text};
            t.bytes = data_.sliced(start, pos_ - start);
            return t;
        }
        }
    }
    return {RtfToken::End};
}

void RtfTokenizer::takeSingleByteText(const char16_t (&table)[256], bool rawText, RtfTextBuffer &out)
{
    const qsizetype size = data_.size();
    const char *d = data_.data();
    // The characters are written into room made ahead, a piece at a time.
    constexpr qsizetype kPiece = 256;
    char16_t *w = out.reserveMore(kPiece);
    qsizetype n = 0, room = kPiece;
    while (pos_ < size) {
        const char c = d[pos_];
        std::uint8_t byte;
        if (c == '\\') {
            if (size - pos_ < 4 || d[pos_ + 1] != '\'')
                break;
            const int high = HexValue(d[pos_ + 2]), low = HexValue(d[pos_ + 3]);
            if (high < 0 || low < 0)
                break;
            byte = static_cast<std::uint8_t>(high * 16 + low);
            pos_ += 4;
        } else if (c == '\r' || c == '\n') {
            ++pos_; // raw line breaks carry no meaning
            continue;
        } else if (!rawText || c == '{' || c == '}') {
            break;
        } else {
            byte = static_cast<std::uint8_t>(c);
            ++pos_;
        }
        if (byte < 0x20 && byte != '\t')
            continue;
        if (n == room) {
            out.commit(n);
            w = out.reserveMore(kPiece);
            n = 0;
            room = kPiece;
        }
        w[n++] = table[byte];
    }
    out.commit(n);
}

RtfToken RtfTokenizer::readControl()
{
    const qsizetype size = data_.size();
    const char *d = data_.data();
    ++pos_; // the backslash
    if (pos_ >= size)
        return {RtfToken::End};

    const char c = d[pos_];
    if (!IsLetter(c)) {
        ++pos_;
        if (c == '\'') {
            int value = 0;
            int digits = 0;
            while (digits < 2 && pos_ < size) {
                const int h = HexValue(d[pos_]);
                if (h < 0)
                    break;
                value = value * 16 + h;
                ++digits;
                ++pos_;
            }
            if (digits == 0) {
                RtfToken t{RtfToken::ControlSymbol}; // a lone \' carries no byte
                t.symbol = '\'';
                return t;
            }
            RtfToken t{RtfToken::HexByte};
            t.byte = static_cast<std::uint8_t>(value);
            return t;
        }
        RtfToken t{RtfToken::ControlSymbol};
        t.symbol = (c == '\r' || c == '\n') ? '\n' : c;
        return t;
    }

    const qsizetype start = pos_;
    while (pos_ < size && IsLetter(d[pos_]))
        ++pos_;
    RtfToken t{RtfToken::ControlWord};
    // A word longer than any known one keeps its full length so it never matches.
    t.word = data_.sliced(start, pos_ - start);

    if (pos_ < size && (IsDigit(d[pos_]) || (d[pos_] == '-' && pos_ + 1 < size && IsDigit(d[pos_ + 1])))) {
        const bool negative = d[pos_] == '-';
        if (negative)
            ++pos_;
        long long value = 0;
        while (pos_ < size && IsDigit(d[pos_])) {
            if (value <= INT_MAX)
                value = value * 10 + (d[pos_] - '0');
            ++pos_;
        }
        if (negative)
            value = -value;
        if (value > INT_MAX)
            value = INT_MAX;
        if (value < INT_MIN)
            value = INT_MIN;
        t.hasParam = true;
        t.param = static_cast<int>(value);
    }
    if (pos_ < size && (d[pos_] == ' ' || d[pos_] == '\r' || d[pos_] == '\n'))
        ++pos_; // the delimiter belongs to the word

    if (t.word == QByteArrayView("bin") && t.hasParam) {
        const qsizetype n = t.param > 0 ? qMin<qsizetype>(t.param, size - pos_) : 0;
        RtfToken b{RtfToken::Binary};
        b.bytes = data_.sliced(pos_, n);
        pos_ += n;
        return b;
    }
    return t;
}
