#pragma once
#include "rtf/RtfState.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <cstdint>
#include <vector>

struct RtfTables;

// A character format as the cache built it, with a number no other format
// it built carries: telling two apart by it costs nothing.
struct RtfCachedFormat {
    QTextCharFormat format;
    std::uint64_t serial = 0;
};

// Turns the reader's plain state records into Qt formats. Documents use few
// distinct formats, so each is built once and then shared.
class RtfFormatCache {
public:
    explicit RtfFormatCache(const RtfTables &tables);

    const RtfCachedFormat &charFormat(const RtfCharState &state);
    const QTextBlockFormat &blockFormat(const RtfParaState &state);
    // The tables changed: formats built so far may name the wrong font or colour.
    void clear();

private:
    QTextCharFormat makeCharFormat(const RtfCharState &state) const;
    RtfCachedFormat makeEntry(const RtfCharState &state);

    const RtfTables &tables_;
    std::vector<std::pair<RtfCharState, RtfCachedFormat>> chars_;
    std::vector<std::uint64_t> charKeys_; // each entry's state folded into a number, looked through first
    std::vector<std::pair<RtfParaState, QTextBlockFormat>> blocks_;
    std::size_t lastChar_ = 0;
    std::size_t lastBlock_ = 0;
    std::uint64_t serials_ = 0;
};
