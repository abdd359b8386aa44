#pragma once
#include "core/Encoding.h"

#include <QByteArray>
#include <QStringView>

// Text -> the single-byte page `page` (not Utf8), also where the page cannot
// hold a character. The text is composed first (a decomposed "й" stays "й").
// A character the page has becomes its byte; one it lacks becomes
// - nothing when it is a combining mark (the Russian stress mark U+0301 among
//   them) or an invisible format character: the letter they go with stays;
// - the letters its Unicode decomposition reduces to when it is a letter and
//   the page holds those (é -> e, ﬁ -> fi);
// - filler otherwise.
// without, when given, receives how many characters the page lacked.
QByteArray ToSinglePage(QStringView text, Encoding page, char filler, qsizetype *without = nullptr);
