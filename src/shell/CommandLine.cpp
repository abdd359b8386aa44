#include "shell/CommandLine.h"
#include "core/DocumentState.h"

#include <QDir>
#include <limits>

namespace {

QString LowerLatinCapitals(QString s)
{
    for (QChar &c : s)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return s;
}

int HexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

std::optional<CommandLineAction> FileAction(const QString &name, const QString &workingDirectory)
{
    const QString full = QDir::cleanPath(QDir(workingDirectory).absoluteFilePath(name));
    // A line end cannot travel in a hand-over message; such a name is skipped
    // like one too long for a path.
    if (full.contains(u'\n') || full.contains(QChar(0)) || full.toUtf8().size() > MaxHandedPathBytes)
        return std::nullopt;
    return CommandLineAction{CommandLineAction::OpenFile, 0, full};
}

} // namespace

std::optional<QString> CommandLineArgument(const QString &element)
{
    QString arg = element;
    arg.remove(u'"');
    if (arg.isEmpty())
        return std::nullopt;
    arg.truncate(MaxArgumentLength);
    return arg;
}

std::optional<qint32> ParseCommandLineNumber(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    if (i == n)
        return std::nullopt;

    qsizetype digitsFrom = -1;
    if (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')
        digitsFrom = i + 1;
    else if (text[i] == u'0' && i + 1 < n && (text[i + 1] == u'x' || text[i + 1] == u'X'))
        digitsFrom = i + 2;
    if (digitsFrom >= 0) {
        // Up to 32 bits, taken as a signed number: "$FFFFFFFF" is -1.
        if (digitsFrom == n)
            return std::nullopt;
        quint64 v = 0;
        for (qsizetype k = digitsFrom; k < n; ++k) {
            const int d = HexDigit(text[k]);
            if (d < 0)
                return std::nullopt;
            v = v * 16 + quint64(d);
            if (v > 0xFFFFFFFFull)
                return std::nullopt;
        }
        return qint32(quint32(v));
    }

    bool negative = false;
    if (text[i] == u'+' || text[i] == u'-') {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == n)
        return std::nullopt;
    qint64 v = 0;
    for (; i < n; ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
        v = v * 10 + (text[i].unicode() - u'0');
        if (v > qint64(std::numeric_limits<qint32>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        v = -v;
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(v);
}

std::vector<CommandLineAction> ParseCommandLine(const QStringList &arguments,
                                                const QString &workingDirectory)
{
    QStringList args;
    for (const QString &element : arguments)
        if (auto arg = CommandLineArgument(element))
            args << *arg;

    using A = CommandLineAction;
    std::vector<A> actions;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString sw = LowerLatinCapitals(args[i]);
        if (sw == u"-read") {
            actions.push_back({A::Command, 16, {}});
        } else if (sw == u"-stop") {
            actions.push_back({A::Command, 18, {}});
        } else if (sw == u"-readbuf") {
            actions.push_back({A::Command, 17, {}});
        } else if (sw == u"-s" || sw == u"-v" || sw == u"-p") {
            const A::Kind kind = sw == u"-s" ? A::SetSpeed : sw == u"-v" ? A::SetVolume : A::SetPitch;
            ++i;   // the number is consumed whatever it holds
            if (i < args.size())
                if (auto n = ParseCommandLineNumber(args[i]); n && *n <= 255)
                    actions.push_back({kind, *n, {}});
        } else if (sw == u"-h" || sw == u"--help") {
            actions.push_back({A::Help, sw == u"--help" ? 1 : 0, {}});
            break;
        } else if (sw == u"--version") {
            actions.push_back({A::Version, 0, {}});
            break;
        } else if (sw == u"-exit") {
            actions.push_back({A::Exit, 0, {}});
        } else if (auto file = FileAction(args[i], workingDirectory)) {
            actions.push_back(*file);
        }
    }
    return actions;
}

std::uint32_t FormatOfCommandLineFile(const QString &path)
{
    return path.contains(QStringLiteral(".rtf"), Qt::CaseSensitive) ? RichText : PlainText;
}
