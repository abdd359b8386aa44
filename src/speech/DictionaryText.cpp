#include "speech/DictionaryText.h"

#include "encodings/CodePages.h"

#include <QStringDecoder>

namespace {

bool HasHighBytes(QByteArrayView bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

bool IsWin1251(QStringView text) { return Win1251ToUnicode(UnicodeToWin1251(text)) == text; }

// The characters of text that Windows-1251 has, converted.
QByteArray Representable(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView c = text.sliced(i, n);
        if (IsWin1251(c))
            out += UnicodeToWin1251(c);
        i += n - 1;
    }
    return out;
}

QByteArray LineTo1251(QStringView line)
{
    if (IsWin1251(line))
        return UnicodeToWin1251(line);
    const qsizetype eq = line.indexOf(u'=');
    if (line.contains(u"//") || eq <= 0)
        return Representable(line); // a comment or no rule: only its line end matters
    if (!IsWin1251(line.first(eq)))
        return {};
    return UnicodeToWin1251(line.first(eq + 1)) + Representable(line.sliced(eq + 1));
}

} // namespace

QByteArray DictionaryFileTo1251(QByteArrayView file)
{
    if (!HasHighBytes(file))
        return file.toByteArray();
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(file);
    if (decoder.hasError())
        return file.toByteArray();
    QStringView rest(text);
    if (rest.startsWith(QChar(0xFEFF)))
        rest = rest.sliced(1);
    QByteArray out;
    out.reserve(file.size());
    while (!rest.isEmpty()) {
        qsizetype end = 0;
        while (end < rest.size() && rest[end] != u'\r' && rest[end] != u'\n')
            ++end;
        out += LineTo1251(rest.first(end));
        // Line ends are the same bytes in both forms.
        qsizetype next = end;
        if (next < rest.size() && rest[next++] == u'\r' && next < rest.size() && rest[next] == u'\n')
            ++next;
        out += UnicodeToWin1251(rest.sliced(end, next - end));
        rest = rest.sliced(next);
    }
    return out;
}
