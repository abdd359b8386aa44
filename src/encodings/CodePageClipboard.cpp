#include "encodings/CodePageClipboard.h"

#include "encodings/CodePages.h"
#include "encodings/GlyphTables.h"

QString ClipboardTextFromDocument(QByteArrayView bytes, Encoding e)
{
    switch (e) {
    case Dos866: {
        const auto &glyphs = SystemGlyphs(Dos866);
        QString out(bytes.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            out[i] = QChar(glyphs[std::uint8_t(bytes[i])]);
        return out;
    }
    case Koi8r:
        return Win1251ToUnicode(ToWin1251(bytes, Koi8r));
    case Utf8:
        return QString::fromUtf8(bytes);
    case Win1251:
        break;
    }
    return Win1251ToUnicode(bytes);
}

QByteArray DocumentBytesFromClipboard(QStringView text, Encoding e)
{
    if (e == Utf8)
        return text.toUtf8();
    return FromWin1251(UnicodeToWin1251(text), e);
}
