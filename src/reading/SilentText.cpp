#include "reading/SilentText.h"

bool IsSilentText(QByteArrayView text1251)
{
    for (char ch : text1251) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20)
            continue;
        switch (c) {
        case '.': case '!': case '?': case ';': case ',': case ':': case '-':
        case 0x85: // ellipsis
        case 0x96: // en dash
        case 0x97: // em dash
            continue;
        default:
            return false;
        }
    }
    return true;
}
