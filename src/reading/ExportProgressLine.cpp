#include "reading/ExportProgressLine.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

int ExportPercent(const Mp3Export::Progress &p)
{
    if (p.totalBytes <= 0)
        return 100;
    return int(std::clamp<qint64>(qint64(p.doneBytes) * 100 / p.totalBytes, 0, 100));
}

std::optional<double> ExportSecondsLeft(const Mp3Export::Progress &p)
{
    if (p.doneBytes <= 0 || p.totalBytes <= 0)
        return std::nullopt;
    return p.elapsedSeconds * double(p.totalBytes - p.doneBytes) / double(p.doneBytes);
}

QString FormatDuration(double seconds)
{
    const qint64 s = qint64(std::llround(std::max(0.0, seconds)));
    const qint64 h = s / 3600, m = (s / 60) % 60, sec = s % 60;
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(sec, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(m).arg(sec, 2, 10, QLatin1Char('0'));
}

QString FormatExportProgress(const Mp3Export::Progress &p)
{
    const std::optional<double> left = ExportSecondsLeft(p);
    return QStringLiteral("%1%  %2 озвучено, осталось %3")
        .arg(ExportPercent(p), 3)
        .arg(FormatDuration(p.audioSeconds), left ? FormatDuration(*left) : QStringLiteral("?"));
}

std::optional<int> ParseExportProgress(QStringView line)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,3})%  "));
    const QRegularExpressionMatch m = form.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    const int percent = m.captured(1).toInt();
    if (percent > 100)
        return std::nullopt;
    return percent;
}
