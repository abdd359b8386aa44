#include "editor/TextSearch.h"
#include "editor/DocumentCharacters.h"
#include "encodings/CodePages.h"
#include "encodings/GlyphTables.h"

#include <QChar>
#include <QTextDocument>

#include <algorithm>
#include <array>

namespace {

// Characters read at a time: small enough to stay in the cache.
constexpr int WindowLength = 1 << 16;

// The key of a character no byte of the display table shows (a block break):
// no search text holds it.
constexpr std::uint16_t NoKey = 0xFFFF;

// A rich document and a plain UTF-8 one hold the characters themselves; only
// the single-byte pages stand for them byte by byte.
bool HoldsCharacters(const SearchTarget &target) { return target.rich || target.display == Utf8; }

} // namespace

// Per character: what it compares as, whether it is part of a word, and how
// far the search may move on when it ends the part of the text looked at.
struct TextSearch::Tables {
    std::array<std::uint16_t, 65536> key;
    std::array<std::uint8_t, 65536> word;
    std::array<std::uint8_t, 65536> shift;
};

TextSearch::TextSearch(QStringView text, const SearchTarget &target, SearchOptions options)
    : pattern_(ToDocumentCharacters(text, target)), wholeWord_(options.wholeWord),
      tables_(std::make_unique<Tables>())
{
    Tables &t = *tables_;
    if (HoldsCharacters(target)) {
        for (int c = 0; c < 65536; ++c) {
            const QChar ch{char16_t(c)};
            t.key[c] = options.matchCase ? char16_t(c) : ch.toCaseFolded().unicode();
            // A stress mark belongs to the word it stands in.
            t.word[c] = ch.isLetterOrNumber() || ch.isMark();
        }
    } else {
        // By byte of the document's page: its lower-case byte, its word class.
        const auto &meaning = DisplayGlyphs(target.document);
        const auto &byteOf = DisplayBytes(target.document);
        std::array<std::uint8_t, 256> fold {}, word {};
        for (int b = 0; b < 256; ++b) {
            const QChar ch(meaning[b]);
            const char16_t lower = ch.toLower().unicode();
            fold[b] = meaning[byteOf[lower]] == lower ? byteOf[lower] : std::uint8_t(b);
            word[b] = ch.isLetterOrNumber();
        }
        const auto &shown = DisplayGlyphs(target.display);
        const auto &shownByte = DisplayBytes(target.display);
        for (int c = 0; c < 65536; ++c) {
            const std::uint8_t b = shownByte[c];
            if (shown[b] != c) {
                t.key[c] = NoKey;
                t.word[c] = 0;
            } else {
                t.key[c] = options.matchCase ? b : fold[b];
                t.word[c] = word[b];
            }
        }
    }
    const int m = int(pattern_.size());
    keys_.reserve(size_t(m));
    for (QChar c : pattern_)
        keys_.push_back(t.key[c.unicode()]);
    if (m == 0)
        return;
    // Horspool: a key that ends the looked-at part lets the search move on to
    // where the pattern's last earlier copy of that key would line up.
    std::array<std::uint8_t, 65536> byKey;
    byKey.fill(std::uint8_t(std::min(m, 255)));
    for (int i = 0; i < m - 1; ++i)
        byKey[keys_[size_t(i)]] = std::uint8_t(std::min(m - 1 - i, 255));
    for (int c = 0; c < 65536; ++c)
        t.shift[c] = byKey[t.key[c]];
}

TextSearch::~TextSearch() = default;
TextSearch::TextSearch(TextSearch &&) noexcept = default;
TextSearch &TextSearch::operator=(TextSearch &&) noexcept = default;

QString TextSearch::ToDocumentCharacters(QStringView text, const SearchTarget &target)
{
    if (target.rich)
        return text.toString();
    // Shown as the editor shows its own UTF-8, so the file gets these bytes.
    if (target.display == Utf8)
        return DecodeForDisplay(text.toUtf8(), Utf8);
    return DecodeForDisplay(FromWin1251(UnicodeToWin1251(text), target.document), target.display);
}

QString TextSearch::FromDocumentCharacters(QStringView characters, const SearchTarget &target)
{
    if (target.rich)
        return characters.toString();
    if (target.display == Utf8)
        return QString::fromUtf8(EncodeForDisplay(characters, Utf8));
    return Win1251ToUnicode(ToWin1251(EncodeForDisplay(characters, target.display), target.document));
}

// at points at the candidate's first character; the one before and the one
// after it are readable whenever the document has them.
bool TextSearch::Matches(const char16_t *at, int position, int documentLength) const
{
    const Tables &t = *tables_;
    const int m = Length();
    for (int j = m - 1; j >= 0; --j)
        if (t.key[at[j]] != keys_[size_t(j)])
            return false;
    if (!wholeWord_)
        return true;
    if (position > 0 && t.word[at[-1]])
        return false;
    return position + m >= documentLength || !t.word[at[m]];
}

// Calls found(position) for the matches inside [from, to), in order, until it
// returns false. Without overlapping, the next match starts after the end of
// the one found.
template <class Found>
void TextSearch::Scan(const QTextDocument &document, int from, int to, bool overlapping, Found found) const
{
    const int m = Length();
    const int length = document.characterCount() - 1;
    to = std::min(to, length);
    from = std::max(from, 0);
    if (m == 0 || to - from < m)
        return;
    const Tables &t = *tables_;
    const std::uint16_t lastKey = keys_.back();
    std::vector<char16_t> window(size_t(WindowLength + m + 1));
    int s = from;
    while (s + m <= to) {
        // Candidates [s, last]; one character more on each side for the word test.
        const int last = std::min(to - m, s + WindowLength - 1);
        const int readFrom = s > 0 ? s - 1 : 0;
        const int readTo = std::min(length, last + m + 1);
        CopyDocumentCharacters(document, readFrom, readTo, reinterpret_cast<QChar *>(window.data()));
        while (s <= last) {
            const char16_t *at = window.data() + (s - readFrom);
            const char16_t c = at[m - 1];
            if (t.key[c] == lastKey && Matches(at, s, length)) {
                if (!found(s))
                    return;
                s += overlapping ? 1 : m;
            } else {
                s += t.shift[c];
            }
        }
    }
}

int TextSearch::FindForward(const QTextDocument &document, int from, int to) const
{
    int result = -1;
    Scan(document, from, to, false, [&](int position) {
        result = position;
        return false;
    });
    return result;
}

int TextSearch::FindBackward(const QTextDocument &document, int from, int to) const
{
    // Windows from the end backwards; in each the last match counts.
    const int m = Length();
    from = std::max(from, 0);
    to = std::min(to, document.characterCount() - 1);
    if (m == 0)
        return -1;
    for (int end = to; end - m >= from;) {
        const int first = std::max(from, end - m - WindowLength + 1);
        int result = -1;
        Scan(document, first, end, true, [&](int position) {
            result = position;
            return true;
        });
        if (result >= 0)
            return result;
        end = first + m - 1;
    }
    return -1;
}

std::vector<int> TextSearch::FindAll(const QTextDocument &document, int from, int to) const
{
    std::vector<int> positions;
    Scan(document, from, to, false, [&](int position) {
        positions.push_back(position);
        return true;
    });
    return positions;
}

bool TextSearch::IsMatchAt(const QTextDocument &document, int position, int length) const
{
    return length == Length() && length > 0
           && FindForward(document, position, position + length) == position;
}
