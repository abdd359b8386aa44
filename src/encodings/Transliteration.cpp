#include "encodings/Transliteration.h"

#include "encodings/CodePages.h"

namespace {

// The small letters, U+0430..U+045F.
const char *const Russian[32] = {
    "a", "b", "v", "g", "d", "e", "zh", "z", "i", "j", "k", "l", "m", "n", "o", "p",
    "r", "s", "t", "u", "f", "x", "cz", "ch", "sh", "shh", "``", "y`", "`", "e`", "yu", "ya"};
const char *const Beyond[16] = {
    // ѐ     ё     ђ        ѓ     є     ѕ     і    ї
    nullptr, "yo", nullptr, "g`", "ye", "z`", "i", "yi",
    // ј  љ     њ     ћ        ќ     ѝ        ў     џ
    "j", "l`", "n`", nullptr, "k`", nullptr, "u`", "dh"};

const char *LatinOf(QChar small)
{
    const char16_t u = small.unicode();
    if (u >= 0x0430 && u <= 0x044F)
        return Russian[u - 0x0430];
    if (u >= 0x0450 && u <= 0x045F)
        return Beyond[u - 0x0450];
    if (u == 0x0491)   // ґ
        return "g`";
    return nullptr;
}

// The first Latin letter c is written with: itself, or its transliteration.
QChar FirstLatin(QChar c)
{
    if (const char *latin = LatinOf(c.toLower()))
        return QLatin1Char(latin[0]);
    return c.toLower();
}

} // namespace

QString TransliterateCyrillic(QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        const char *latin = LatinOf(c.toLower());
        if (!latin) {
            out.append(c);
            continue;
        }
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        QString t = QString::fromLatin1(latin);
        if (c.toLower() == QChar(0x0446)) {   // ц
            const bool soft = !next.isNull() && QStringLiteral("eijy").contains(FirstLatin(next));
            t = soft ? QStringLiteral("c") : QStringLiteral("cz");
        }
        if (c.isUpper()) {
            const QChar prev = i > 0 ? text[i - 1] : QChar();
            const bool capitals = next.isUpper() || (!next.isLetter() && prev.isUpper());
            if (capitals)
                t = t.toUpper();
            else
                t[0] = t[0].toUpper();
        }
        out.append(t);
    }
    return out;
}

QByteArray TransliterateBytes(QByteArrayView bytes, Encoding e)
{
    // The display form keeps every byte, so only the letters replaced differ.
    return EncodeForDisplay(TransliterateCyrillic(DecodeForDisplay(bytes, e)), e);
}
