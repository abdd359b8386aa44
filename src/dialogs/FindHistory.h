#pragma once
#include <QString>
#include <QStringList>

// The texts used in the find dialog, kept in the settings as "Find0".."Find9"
// (search texts) and "Repl0".."Repl9" (replacements): most recent first, no
// two alike, at most ten of at most 64 characters each.
inline const QString FindHistoryPrefix = QStringLiteral("Find");
inline const QString ReplaceHistoryPrefix = QStringLiteral("Repl");
constexpr int FindHistoryLength = 10;
constexpr int FindTextLength = 64;

// The stored texts in the order of their digits; empty values are left out.
QStringList ReadFindHistory(const QString &prefix);
// Puts text (cut to 64 characters) first, drops its older copy and the
// eleventh text; an empty text changes nothing.
void RememberFindText(const QString &prefix, const QString &text);
