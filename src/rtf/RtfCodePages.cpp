#include "rtf/RtfCodePages.h"
#include "encodings/GlyphTables.h"

#include "rtf/RtfCodePageTables.h"

#include <cstring>

namespace {

const char *ConverterName(int codePage)
{
    switch (codePage) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 866: return "IBM866";
    case 874: return "windows-874";
    case 932: return "windows-31j";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "windows-950";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case 10000: return "macintosh";
    case 10007: return "x-mac-cyrillic";
    case 20866: return "KOI8-R";
    default: return nullptr;
    }
}

bool IsMultiByte(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

void FillFromHighHalf(char16_t *table, const char16_t *high)
{
    for (int b = 0; b < 0x80; ++b)
        table[b] = static_cast<char16_t>(b);
    std::memcpy(table + 0x80, high, 128 * sizeof(char16_t));
}

bool FillFromConverter(char16_t *table, const char *name)
{
    for (int b = 0; b < 256; ++b) {
        QStringDecoder decoder(name, QStringConverter::Flag::Stateless);
        if (!decoder.isValid())
            return false;
        const char byte = static_cast<char>(b);
        const QString s = decoder.decode(QByteArrayView(&byte, 1));
        table[b] = s.size() == 1 ? s.at(0).unicode() : char16_t(0xFFFD);
    }
    return true;
}

} // namespace

const RtfCodePages::Page &RtfCodePages::page(int codePage)
{
    if (codePage == lastCodePage_ && last_)
        return *last_;
    auto it = pages_.find(codePage);
    if (it == pages_.end()) {
        auto p = std::make_unique<Page>();
        switch (codePage) {
        case 1250: FillFromHighHalf(p->table, kWindows1250High); break;
        case 1251: {
            const auto &glyphs = SystemGlyphs(Win1251);
            std::copy(glyphs.begin(), glyphs.end(), p->table);
            break;
        }
        case 1253: FillFromHighHalf(p->table, kWindows1253High); break;
        default: {
            const char *name = ConverterName(codePage);
            if (name && IsMultiByte(codePage)) {
                p->decoder = std::make_unique<QStringDecoder>(name, QStringConverter::Flag::Stateless);
                if (p->decoder->isValid()) {
                    p->singleByte = false;
                    break;
                }
                p->decoder.reset();
            }
            if (!name || IsMultiByte(codePage) || !FillFromConverter(p->table, name))
                FillFromHighHalf(p->table, kWindows1252High);
        }
        }
        it = pages_.emplace(codePage, std::move(p)).first;
    }
    lastCodePage_ = codePage;
    last_ = it->second.get();
    return *last_;
}

QString RtfCodePages::decodeMultiByte(const Page &page, QByteArrayView bytes)
{
    // The decoder is stateless: a broken lead byte at the end of one run
    // becomes U+FFFD instead of swallowing the first byte of the next.
    return page.decoder->decode(bytes);
}
