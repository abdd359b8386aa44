#pragma once
#include "rtf/RtfState.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <vector>

struct RtfTables;

// Turns the reader's plain state records into Qt formats. Documents use few
// distinct formats, so each is built once and then shared.
class RtfFormatCache {
public:
    explicit RtfFormatCache(const RtfTables &tables);

    const QTextCharFormat &charFormat(const RtfCharState &state);
    const QTextBlockFormat &blockFormat(const RtfParaState &state);
    // The tables changed: formats built so far may name the wrong font or colour.
    void clear();

private:
    QTextCharFormat makeCharFormat(const RtfCharState &state) const;

    const RtfTables &tables_;
    std::vector<std::pair<RtfCharState, QTextCharFormat>> chars_;
    std::vector<std::pair<RtfParaState, QTextBlockFormat>> blocks_;
    std::size_t lastChar_ = 0;
    std::size_t lastBlock_ = 0;
};
