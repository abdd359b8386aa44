#include "rtf/RtfCharsets.h"
#include "encodings/GlyphTables.h"


#include <array>

int CodePageForCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 2: return 1252;   // symbol fonts: their bytes are shown as Western
    case 77: return 10000; // Mac Roman
    case 78: return 10001;
    case 79: return 10003;
    case 80: return 10008;
    case 81: return 10002;
    case 84: return 10005;
    case 85: return 10004;
    case 86: return 10006;
    case 87: return 10021;
    case 88: return 10029;
    case 89: return 10007;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;
    }
}

int CharsetForCodePage(int codePage)
{
    switch (codePage) {
    case 1250: return 238;
    case 1251: return 204;
    case 1252: return 0;
    case 1253: return 161;
    case 1254: return 162;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    case 1258: return 163;
    default: return 1;
    }
}

int Windows1251ByteFor(char16_t c)
{
    if (c < 0x80)
        return c;
    // Above ASCII every byte of the page is itself above 0x7F; anything else
    // is the filler of a character the page lacks.
    const std::uint8_t b = SystemBytes(Win1251)[c];
    return b >= 0x80 ? b : -1;
}
