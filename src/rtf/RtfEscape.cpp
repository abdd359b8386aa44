#include "rtf/RtfEscape.h"

#include "rtf/RtfCharsets.h"

namespace {

void AppendHex(QByteArray &out, int byte)
{
    static const char digits[] = "0123456789abcdef";
    out.append("\\'");
    out.append(digits[(byte >> 4) & 0xF]);
    out.append(digits[byte & 0xF]);
}

void AppendUnicode(QByteArray &out, char16_t unit)
{
    out.append("\\u");
    out.append(QByteArray::number(static_cast<int>(static_cast<std::int16_t>(unit))));
    const int fallback = Windows1251ByteFor(unit);
    if (fallback >= 0x80)
        AppendHex(out, fallback);
    else
        out.append('?');
}

} // namespace

void AppendRtfText(QByteArray &out, QStringView text)
{
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c >= 0x20 && c < 0x7F) {
            if (c == '\\' || c == '{' || c == '}')
                out.append('\\');
            out.append(static_cast<char>(c));
            continue;
        }
        switch (c) {
        case u'\t': out.append("\\tab "); continue;
        case 0x2028: out.append("\\line "); continue;
        case 0x00A0: out.append("\\~"); continue;
        case 0x00AD: out.append("\\-"); continue;
        case 0x2011: out.append("\\_"); continue;
        case 0xFFFC: continue; // an embedded object: nothing to write
        default: break;
        }
        if (c < 0x80)
            continue; // other control characters carry no text
        AppendUnicode(out, c);
    }
}
