#include "reading/TypedWord.h"

std::optional<QByteArray> TypedWord::Feed(char c)
{
    const auto u = static_cast<unsigned char>(c);
    const bool ends = c == ' ' || c == '\r' || c == '.' || c == ';' || c == '!' || c == '?';
    if (ends || u < 0x21) {
        std::optional<QByteArray> ended;
        if (ends && word_ != " ")
            ended = word_;
        word_ = QByteArrayLiteral(" ");
        return ended;
    }
    word_.append(c);
    return std::nullopt;
}
