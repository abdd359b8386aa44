#pragma once
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

// The system summary of the About dialog, from the texts the system gives.

struct MemInfo {
    std::optional<std::uint64_t> totalKb;       // MemTotal
    std::optional<std::uint64_t> availableKb;   // MemAvailable
};

// The fields of a /proc/meminfo text that the summary uses.
MemInfo ParseMemInfo(QStringView text);
// "16384000 Kb", or "—" without MemTotal.
QString PhysicalMemoryText(const MemInfo &m);
// The share of memory in use, whole per cent: "37 %", or "—".
QString MemoryLoadText(const MemInfo &m);

// A value of an os-release text (shell-style quoting), or nothing.
std::optional<QString> OsReleaseValue(QStringView text, QStringView key);
// PRETTY_NAME (default "Linux", as os-release defines it) followed by the
// kernel release when there is one.
QString SystemName(QStringView osRelease, const QString &kernelRelease);

// A name as shown: "—" when there is none.
QString NameOrDash(const QString &name);
