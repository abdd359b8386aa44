#pragma once
#include <QString>
#include <QStringView>

#include <functional>

// Where the portions of a reading begin and end. Pure functions over the text
// being read; positions are character indexes into it.

// How far ahead a sentence end is looked for: a delimiter this many characters
// or more after the start is not seen.
constexpr qsizetype SentenceWindow = 16384;
// A following sentence shorter than this is joined to the portion.
constexpr qsizetype ShortSentence = 16;

// The position just after the first ".", "!", "?" or ";" in
// [p, p + SentenceWindow), or -1 when there is none (also when p is -1).
qsizetype FindSentenceEnd(QStringView text, qsizetype p);

// The end of the portion that begins at start: the first sentence end, with the
// following sentences shorter than ShortSentence joined on. Returns start
// itself when start is at the end of the text.
qsizetype NextPortion(QStringView text, qsizetype start);

// The same end as NextPortion on the whole text, for a text of `length`
// characters that is only seen through `fetch(from, to)`, which returns the
// characters [from, to). Only a window around the portion is fetched, so a
// reading anywhere in a large document costs the same.
using TextFetch = std::function<QString(qsizetype from, qsizetype to)>;
qsizetype NextPortion(qsizetype length, qsizetype start, const TextFetch &fetch);
