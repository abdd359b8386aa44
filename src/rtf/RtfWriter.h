#pragma once
#include <QByteArray>

class QTextDocument;

// Writes doc as RTF for Windows-1251 readers: Unicode characters as \uN with
// a Windows-1251 fallback, the fonts as \fcharset204, the formatting the
// reader understands, tables as RTF table rows.
QByteArray WriteRtf(const QTextDocument &doc);
