#include "encodings/SinglePageForm.h"

#include "encodings/GlyphTables.h"

#include <QChar>
#include <QString>

namespace {

bool AppendExact(QByteArray &out, char32_t c, Encoding page)
{
    if (c > 0xFFFF)
        return false;
    const std::uint8_t b = SystemBytes(page)[c];
    if (SystemGlyphs(page)[b] != c)
        return false;
    out.append(char(b));
    return true;
}

bool TakesNoRoom(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
        return true;
    case QChar::Other_Format:
        return c != 0x200B;   // a zero-width space still parts two words
    default:
        return false;
    }
}

bool IsLetter(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
        return true;
    default:
        return false;
    }
}

// The stand-in of c without the filler: false when there is none.
bool AppendReduced(QByteArray &out, char32_t c, Encoding page, int depth)
{
    if (AppendExact(out, c, page))
        return true;
    if (TakesNoRoom(c))
        return true;
    if (!IsLetter(c) || depth > 4)
        return false;
    const QString parts = QChar::decomposition(c);
    if (parts.isEmpty())
        return false;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        char32_t part = parts[i].unicode();
        if (parts[i].isHighSurrogate() && i + 1 < parts.size()) {
            part = QChar::surrogateToUcs4(parts[i], parts[i + 1]);
            ++i;
        }
        if (!AppendReduced(out, part, page, depth + 1))
            return false;
    }
    return true;
}

bool AppendSinglePageForm(QByteArray &out, char32_t c, Encoding page, char filler)
{
    if (AppendExact(out, c, page))
        return true;
    QByteArray reduced;
    if (AppendReduced(reduced, c, page, 0))
        out.append(reduced);
    else
        out.append(filler);
    return false;
}

} // namespace

QByteArray ToSinglePage(QStringView text, Encoding page, char filler, qsizetype *without)
{
    const QString composed = text.toString().normalized(QString::NormalizationForm_C);
    QByteArray out;
    out.reserve(composed.size());
    const QChar *s = composed.constData();
    const qsizetype n = composed.size();
    qsizetype lacking = 0;
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = s[i].unicode();
        if (s[i].isHighSurrogate() && i + 1 < n && s[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(s[i], s[i + 1]);
            ++i;
        }
        if (!AppendSinglePageForm(out, c, page, filler))
            ++lacking;
    }
    if (without)
        *without = lacking;
    return out;
}
