#include "shell/CommandLineMessage.h"

#include <QDir>
#include <QStringDecoder>
#include <array>

namespace {

using A = CommandLineAction;

struct Verb {
    const char *text;
    A::Kind kind;
};

constexpr std::array<Verb, 4> NumberVerbs{{
    {"command", A::Command},
    {"speed", A::SetSpeed},
    {"volume", A::SetVolume},
    {"pitch", A::SetPitch},
}};

// Only the canonical form of a number is accepted: the one we send.
std::optional<int> StrictNumber(const QByteArray &text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (!ok || QByteArray::number(v) != text)
        return std::nullopt;
    return v;
}

std::optional<QString> StrictUtf8(const QByteArray &bytes)
{
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return s;
}

bool AcceptablePath(const QString &path, qsizetype bytes)
{
    return !path.isEmpty() && bytes <= MaxHandedPathBytes && QDir::isAbsolutePath(path)
           && QDir::cleanPath(path) == path
           && !path.contains(QChar(0)) && !path.contains(u'\n') && !path.contains(u'\r');
}

} // namespace

std::optional<QByteArray> EncodeCommandLineMessage(const CommandLineAction &action)
{
    for (const Verb &v : NumberVerbs)
        if (v.kind == action.kind)
            return QByteArray(v.text) + ' ' + QByteArray::number(action.value);
    switch (action.kind) {
    case A::OpenFile:
        return QByteArray("open ") + action.path.toUtf8();
    case A::Exit:
        return QByteArray("exit");
    case A::Activate:
        return QByteArray("activate");
    default:
        return std::nullopt;
    }
}

std::optional<CommandLineAction> DecodeCommandLineMessage(const QByteArray &message)
{
    if (message == "exit")
        return A{A::Exit, 0, {}};
    if (message == "activate")
        return A{A::Activate, 0, {}};

    const qsizetype space = message.indexOf(' ');
    if (space <= 0)
        return std::nullopt;
    const QByteArray verb = message.left(space);
    const QByteArray rest = message.mid(space + 1);

    if (verb == "open") {
        const auto path = StrictUtf8(rest);
        if (!path || !AcceptablePath(*path, rest.size()))
            return std::nullopt;
        return A{A::OpenFile, 0, *path};
    }
    for (const Verb &v : NumberVerbs) {
        if (verb != v.text)
            continue;
        const auto n = StrictNumber(rest);
        if (!n)
            return std::nullopt;
        if (v.kind == A::Command ? (*n != 16 && *n != 17 && *n != 18) : *n > 255)
            return std::nullopt;
        return A{v.kind, *n, {}};
    }
    return std::nullopt;
}
