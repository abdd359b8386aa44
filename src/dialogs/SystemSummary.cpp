#include "dialogs/SystemSummary.h"

#include <QList>

namespace {

const QString Dash = QStringLiteral("—");

// One os-release value: unquoted, in double quotes with \ escaping
// \ " $ and `, or in single quotes taken literally.
QString Unquote(QStringView v)
{
    QString out;
    enum { None, Double, Single } quote = None;
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v[i];
        if (quote == Single) {
            if (c == QLatin1Char('\''))
                quote = None;
            else
                out += c;
        } else if (c == QLatin1Char('\\') && i + 1 < v.size()
                   && (quote == None || QStringView(u"\\\"$`").contains(v[i + 1]))) {
            out += v[++i];
        } else if (c == QLatin1Char('"')) {
            quote = quote == Double ? None : Double;
        } else if (c == QLatin1Char('\'') && quote == None) {
            quote = Single;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

MemInfo ParseMemInfo(QStringView text)
{
    MemInfo m;
    for (QStringView line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QStringView key = line.left(colon).trimmed();
        QStringView rest = line.mid(colon + 1).trimmed();
        if (rest.endsWith(QLatin1String("kB")))
            rest = rest.chopped(2).trimmed();
        bool ok = false;
        const std::uint64_t value = rest.toULongLong(&ok);
        if (!ok)
            continue;
        if (key == QLatin1String("MemTotal"))
            m.totalKb = value;
        else if (key == QLatin1String("MemAvailable"))
            m.availableKb = value;
    }
    return m;
}

QString PhysicalMemoryText(const MemInfo &m)
{
    if (!m.totalKb)
        return Dash;
    return QString::number(*m.totalKb) + QStringLiteral(" Kb");
}

QString MemoryLoadText(const MemInfo &m)
{
    if (!m.totalKb || !m.availableKb || *m.totalKb == 0)
        return Dash;
    const std::uint64_t total = *m.totalKb;
    const std::uint64_t used = total - qMin(*m.availableKb, total);
    return QString::number(used * 100 / total) + QStringLiteral(" %");
}

std::optional<QString> OsReleaseValue(QStringView text, QStringView key)
{
    std::optional<QString> found;
    for (QStringView line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || line.left(eq) != key)
            continue;
        found = Unquote(line.mid(eq + 1));   // a later line wins, as in a shell
    }
    return found;
}

QString SystemName(QStringView osRelease, const QString &kernelRelease)
{
    std::optional<QString> pretty = OsReleaseValue(osRelease, u"PRETTY_NAME");
    QString name = pretty && !pretty->trimmed().isEmpty() ? pretty->trimmed() : QStringLiteral("Linux");
    if (!kernelRelease.isEmpty())
        name += QLatin1Char(' ') + kernelRelease;
    return name;
}

QString NameOrDash(const QString &name)
{
    return name.trimmed().isEmpty() ? Dash : name;
}
