#include "reading/ExportEncodingOption.h"

#include <QStringList>

namespace {

struct EncodingNames {
    Encoding encoding;
    const char *option;                // the name the window gives
    const char *aliases[2];            // further names a user may type
};

// UTF-8 gets its row here ({Utf8, "utf-8", {"utf8", "65001"}}) once Encoding
// has that value: "--encoding utf-8" on the command line, and the window
// hands a UTF-8 document's bytes as they are instead of its letters.
constexpr EncodingNames Names[] = {
    {Win1251, "cp1251", {"windows-1251", "1251"}},
    {Dos866, "cp866", {"ibm866", "866"}},
    {Koi8r, "koi8-r", {"koi8r", "20866"}},
    {Utf8, "utf-8", {"utf8", "65001"}},
};

} // namespace

std::optional<QString> EncodingOption(Encoding e)
{
    for (const EncodingNames &n : Names)
        if (n.encoding == e)
            return QLatin1String(n.option);
    return std::nullopt;
}

std::optional<Encoding> EncodingOfOption(const QString &value)
{
    const auto is = [&](const char *name) { return value.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    for (const EncodingNames &n : Names) {
        if (is(n.option))
            return n.encoding;
        for (const char *alias : n.aliases)
            if (is(alias))
                return n.encoding;
    }
    return std::nullopt;
}

QString EncodingOptionList()
{
    QStringList names;
    for (const EncodingNames &n : Names)
        names << QLatin1String(n.option);
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" или ") + last;
}
