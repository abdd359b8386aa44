#include "reading/Portions.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Bit c set for each delimiter c; all four lie below 64.
constexpr quint64 DelimiterMask = (quint64(1) << '.') | (quint64(1) << '!') |
                                  (quint64(1) << '?') | (quint64(1) << ';');

inline bool IsDelimiter(char16_t c)
{
    return c < 64 && ((DelimiterMask >> c) & 1);
}

} // namespace

// One pass over the window for all four delimiters at once: searching for each
// separately would run the whole window for every delimiter the text lacks.
qsizetype FindSentenceEnd(QStringView text, qsizetype p)
{
    if (p < 0 || p >= text.size())
        return -1;
    const qsizetype end = p + qMin(SentenceWindow, text.size() - p);
    const char16_t *s = text.utf16();
    qsizetype i = p;
#if defined(__SSE2__)
    const __m128i dot = _mm_set1_epi16(u'.'), exc = _mm_set1_epi16(u'!'),
                  que = _mm_set1_epi16(u'?'), sem = _mm_set1_epi16(u';');
    for (; i + 8 <= end; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, dot), _mm_cmpeq_epi16(v, exc)),
                         _mm_or_si128(_mm_cmpeq_epi16(v, que), _mm_cmpeq_epi16(v, sem)));
        if (const unsigned mask = unsigned(_mm_movemask_epi8(hits)))
            return i + std::countr_zero(mask) / 2 + 1;
    }
#endif
    for (; i < end; ++i) {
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

qsizetype NextPortion(qsizetype length, qsizetype start, const TextFetch &fetch)
{
    if (start < 0 || start >= length)
        return qMax(start, length);
    // Every search of NextPortion starts at or before the end it returns and
    // looks SentenceWindow characters ahead, so a window reaching that far
    // past the result gives the same answer as the whole text.
    qsizetype size = SentenceWindow + 2048;
    for (;;) {
        size = qMin(size, length - start);
        const QString window = fetch(start, start + size);
        const qsizetype e = NextPortion(window, 0);
        if (start + size == length || window.size() < size)
            return start + e;
        if (FindSentenceEnd(window, 0) < 0)
            return length; // no delimiter ahead: the rest of the text is one portion
        if (e + SentenceWindow <= size)
            return start + e;
        size *= 2;
    }
}
