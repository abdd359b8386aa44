#pragma once
#include <QByteArrayView>
#include "rtf/RtfTextBuffer.h"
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
    // Takes the raw text and \'hh that follow at once, as next() would one
    // token at a time, decoding each byte through a single-byte code page's
    // table into out; control bytes other than the tab are no text. Raw text
    // is taken only when asked for. Stops before anything else.
    void takeSingleByteText(const char16_t (&table)[256], bool rawText, RtfTextBuffer &out);
    qsizetype position() const { return pos_; }

private:
    RtfToken readControl();

    QByteArrayView data_;
    qsizetype pos_ = 0;
};
