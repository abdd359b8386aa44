#pragma once
#include "core/Encoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Copy from a plain-text document: the text other programs should read for the
// selected bytes. Windows-1251 and DOS 866 bytes as their page says (every
// box-drawing character of 866 included); KOI8-R bytes go through Windows-1251
// first, so what that page cannot hold arrives as "?". UTF-8 as it is, a byte
// of no well-formed sequence as U+FFFD.
QString ClipboardTextFromDocument(QByteArrayView bytes, Encoding e);

// Paste into a plain-text document: clipboard text -> Windows-1251 (characters
// it cannot hold become "?") -> the document's page; into UTF-8 every
// character as it is.
QByteArray DocumentBytesFromClipboard(QStringView text, Encoding e);
