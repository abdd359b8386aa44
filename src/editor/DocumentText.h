#pragma once
#include "core/Encoding.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// A document file's contents read without the editor: the whole file, or its
// text as File > Open would show it, in the single-byte form speech uses.

// How much of a plain-text file the code-page guess reads.
inline constexpr qsizetype CodePageGuessLength = 4092;

// The text of the document at path as Windows-1251 bytes: format RichText
// reads it as RTF (paragraphs end with CR LF), any other as plain text in its
// code page, which is guessed as File > Open guesses it unless codePage says.
// Nothing, with the reason in error, when it cannot be read.
std::optional<QByteArray> DocumentTextAsWin1251(const QString &path, std::uint32_t format,
                                               std::optional<Encoding> codePage, QString &error);
