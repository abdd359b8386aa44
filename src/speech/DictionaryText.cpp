#include "speech/DictionaryText.h"

#include "encodings/CodePages.h"
#include "encodings/SinglePageForm.h"

#include <QStringDecoder>

#include <optional>

namespace {

bool HasHighBytes(QByteArrayView bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

bool IsWin1251(QStringView text) { return Win1251ToUnicode(UnicodeToWin1251(text)) == text; }

// Text in the form the spoken text takes (marks dropped, letters reduced to
// their Windows-1251 base letter), without what has no form at all; nullopt
// when something had none and `whole` asks for every character.
std::optional<QByteArray> SpokenFormOf(QStringView text, bool whole)
{
    // NUL stands for "no form": a text line of the file holds none of its own.
    if (text.contains(QChar(0)))
        return whole ? std::nullopt : std::optional(UnicodeToWin1251(text));
    QByteArray out = ToSinglePage(text, Win1251, '\0');
    if (!out.contains('\0'))
        return out;
    if (whole)
        return std::nullopt;
    out.replace('\0', QByteArrayView());
    return out;
}

QByteArray LineTo1251(QStringView line)
{
    if (IsWin1251(line))
        return UnicodeToWin1251(line);
    const qsizetype eq = line.indexOf(u'=');
    if (line.contains(u"//") || eq <= 0)
        return *SpokenFormOf(line, false); // a comment or no rule: only its line end matters
    // The key is matched against the spoken form of the text, so it takes
    // that form too; a key with a character that has none could never match.
    const std::optional<QByteArray> key = SpokenFormOf(line.first(eq), true);
    if (!key)
        return {};
    return *key + '=' + *SpokenFormOf(line.sliced(eq + 1), false);
}

} // namespace

QByteArray DictionaryFileTo1251(QByteArrayView file)
{
    // The file ends at 0x1A: what follows it has no say in how it is read.
    const qsizetype eof = file.indexOf('\x1A');
    const QByteArrayView tail = eof >= 0 ? file.sliced(eof) : QByteArrayView();
    const QByteArrayView head = file.first(file.size() - tail.size());
    if (!HasHighBytes(head))
        return file.toByteArray();
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(head);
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
    out += tail;
    return out;
}
