#include "speech/Reading.h"

namespace {

// Bit c set for each delimiter c; all four lie below 64, so one shift and test
// per character finds any of them in a single pass.
constexpr quint64 DelimiterMask = (quint64(1) << '.') | (quint64(1) << '!') |
                                  (quint64(1) << '?') | (quint64(1) << ';');

inline bool IsDelimiter(char16_t c)
{
    return c < 64 && ((DelimiterMask >> c) & 1);
}

} // namespace

qsizetype FindSentenceEnd(QStringView text, qsizetype p)
{
    if (p < 0 || p >= text.size())
        return -1;
    const qsizetype end = p + qMin(SentenceWindow, text.size() - p);
    const char16_t *s = text.utf16();
    for (qsizetype i = p; i < end; ++i) {
        if (IsDelimiter(s[i]))
            return i + 1;
    }
    return -1;
}

qsizetype NextPortion(QStringView text, qsizetype start)
{
    qsizetype e = FindSentenceEnd(text, start);
    if (e < 0)
        return qMax(start, text.size());
    qsizetype n = FindSentenceEnd(text, e);
    if (n < 0)
        n = text.size();
    // Only the first following piece may run to the end of the text: inside
    // the loop a missing delimiter ends the joining.
    while (n >= 0 && n - e < ShortSentence) {
        e = n;
        n = FindSentenceEnd(text, n);
    }
    return e;
}
