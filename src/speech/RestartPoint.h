#pragma once
#include <QString>

#include <cstdint>
#include <vector>

// Where a word begins in a synthesis: its first sample in the stream the
// synthesis plays into, and its first character in the whole text.
struct WordStart {
    std::int64_t sample;
    qsizetype character;
};

// Where synthesis of `text` begins again when the voice changes while it is
// heard: at the word being heard, so that no more than that word is said
// twice. The synthesis under way began at `from`; `words` are its word starts
// in order; `played` is how many of its samples have been heard (-1: not
// known, the last word synthesised is taken).
qsizetype RestartPoint(const QString &text, qsizetype from, const std::vector<WordStart> &words,
                       std::int64_t played);
