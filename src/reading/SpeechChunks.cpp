#include "reading/SpeechChunks.h"

#include <algorithm>

namespace {

bool IsBlank(unsigned char c) { return c <= 0x20; }

bool IsSentenceMark(unsigned char c)
{
    return c == '.' || c == '!' || c == '?' || c == ';' || c == 0x85;   // 0x85: ellipsis
}

bool IsClosing(unsigned char c)
{
    // " ' ) ] and the closing quotes: right single, right double, right guillemet.
    return c == '"' || c == '\'' || c == ')' || c == ']' || c == 0x92 || c == 0x94 || c == 0xBB;
}

bool IsClauseMark(unsigned char c)
{
    return c == ',' || c == ':' || c == 0x96 || c == 0x97;   // en and em dash
}

// The end of the sentence whose mark is at i: past further marks and closing
// characters; -1 when no blank (or the text's end) follows.
qsizetype SentenceEndAt(const unsigned char *s, qsizetype n, qsizetype i)
{
    qsizetype j = i + 1;
    while (j < n && (IsSentenceMark(s[j]) || IsClosing(s[j])))
        ++j;
    return j == n || IsBlank(s[j]) ? j : -1;
}

} // namespace

std::vector<TextChunk> CutIntoChunks(QByteArrayView text, qsizetype target, qsizetype limit)
{
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    const qsizetype n = text.size();
    limit = std::max<qsizetype>(limit, 1);
    target = std::clamp<qsizetype>(target, 0, limit);
    std::vector<TextChunk> chunks;
    qsizetype start = 0;
    while (start < n) {
        const qsizetype stop = std::min(n, start + limit);
        qsizetype lastSentence = -1, lastClause = -1, lastBlank = -1, cut = -1;
        for (qsizetype i = start; i < stop && cut < 0; ++i) {
            const unsigned char c = s[i];
            if (IsSentenceMark(c)) {
                const qsizetype e = SentenceEndAt(s, n, i);
                if (e >= 0 && e <= stop) {
                    if (e - start >= target)
                        cut = e;
                    lastSentence = e;
                    i = e - 1;
                }
            } else if (IsClauseMark(c) && i + 1 < n && IsBlank(s[i + 1])) {
                lastClause = i + 1;
            } else if (IsBlank(c) && i > start) {
                lastBlank = i;
            }
        }
        if (cut < 0)
            cut = stop == n ? n
                  : lastSentence > start ? lastSentence
                  : lastClause > start   ? lastClause
                  : lastBlank > start    ? lastBlank
                                         : stop;
        chunks.push_back({start, cut});
        start = cut;
    }
    return chunks;
}
