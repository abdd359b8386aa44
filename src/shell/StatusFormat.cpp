#include "shell/StatusFormat.h"

QString FormatSize(std::int64_t n)
{
    if (n > 1048576)
        return QLatin1Char(' ') + QString::number(double(n) / 1048576.0, 'f', 1) + QStringLiteral(" Mb");
    if (n > 32768)
        return QLatin1Char(' ') + QString::number(double(n) / 1024.0, 'f', 1) + QStringLiteral(" Kb");
    return QLatin1Char(' ') + QString::number(n);
}

QString FormatPosition(std::uint32_t line, std::uint32_t lines, std::uint32_t column, std::uint32_t length)
{
    return QStringLiteral(" %1 [%2] : %3 [%4]").arg(line).arg(lines).arg(column).arg(length);
}

QString FormatPercent(std::int64_t caret, std::int64_t length)
{
    // 64 bits: caret × 100 stays far from overflow for any text in memory.
    const std::int64_t p = length <= 0 ? 0 : caret * 100 / length;
    return QLatin1Char(' ') + QString::number(p) + QStringLiteral(" %");
}


