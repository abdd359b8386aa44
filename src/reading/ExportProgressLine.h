#pragma once
#include "reading/Mp3Export.h"

#include <QString>
#include <QStringView>
#include <optional>

// The progress line of an export: "42%  0:12:34 озвучено, осталось 0:00:10".
// It begins with the percent, which is how a window reading the lines of an
// export it started follows it.
QString FormatExportProgress(const Mp3Export::Progress &progress);
int ExportPercent(const Mp3Export::Progress &progress);
// The seconds still to go, judged by the pace so far; nothing before any.
std::optional<double> ExportSecondsLeft(const Mp3Export::Progress &progress);

// The percent a progress line begins with; nothing for any other line.
std::optional<int> ParseExportProgress(QStringView line);

// "H:MM:SS", or "M:SS" under an hour.
QString FormatDuration(double seconds);
