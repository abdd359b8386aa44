#pragma once
#include <QByteArrayView>
#include <cstdint>

// One lexical unit of RTF. Views point into the tokenizer's data.
struct RtfToken {
    enum Kind : std::uint8_t {
        End,
        GroupOpen,
        GroupClose,
        ControlWord,   // word (letters only), hasParam, param
        ControlSymbol, // symbol: the character after the backslash; '\n' for "\" + CR/LF
        HexByte,       // byte: the value of \'hh
        Text,          // bytes: a run of raw text without braces, backslashes, CR or LF
        Binary,        // bytes: the raw data of \binN, clamped to the end of the input
    };
    RtfToken() = default;
    RtfToken(Kind k) : kind(k) {}

    Kind kind = End;
    bool hasParam = false;
    std::uint8_t byte = 0;
    char symbol = 0;
    int param = 0;
    QByteArrayView word;
    QByteArrayView bytes;
};

// Splits RTF bytes into tokens. Every call consumes at least one byte until
// End, so the work is bounded by the input length.
class RtfTokenizer {
public:
    static constexpr int kMaxWordLength = 32;

    explicit RtfTokenizer(QByteArrayView data) : data_(data) {}
    RtfToken next();
    // Takes a \'hh that follows at once, as next() would, and says whether there was one.
    bool takeHexByte(std::uint8_t &byte);
    qsizetype position() const { return pos_; }

private:
    RtfToken readControl();

    QByteArrayView data_;
    qsizetype pos_ = 0;
};
