#include "speech/RestartPoint.h"

#include <algorithm>

qsizetype RestartPoint(const QString &text, qsizetype from, const std::vector<WordStart> &words,
                       std::int64_t played)
{
    from = std::clamp<qsizetype>(from, 0, text.size());
    qsizetype at = from;
    for (const WordStart &w : words) {
        if (played >= 0 && w.sample > played)
            break;
        at = std::clamp(w.character, from, text.size());
    }
    // The engine may place a word inside a written one (a number said in
    // parts, a word in quotes); the written word is said whole.
    while (at > from && !text.at(at - 1).isSpace())
        --at;
    return at;
}
