#include "rtf/RtfFormatCache.h"

#include "rtf/RtfTables.h"

#include <QFont>

namespace {

// Beyond this many distinct formats the cache stops growing and the oldest
// slot is reused, so a hostile file cannot make every lookup slow.
constexpr std::size_t kMaxEntries = 64;

// Twips to the document's pixels at 96 dpi.
double TwipsToPixels(int twips) { return twips / 15.0; }

// A character state folded into one number: equal states give equal numbers.
std::uint64_t KeyOf(const RtfCharState &s)
{
    std::uint64_t k = (s.bold ? 1u : 0u) | (s.italic ? 2u : 0u) | (s.underline ? 4u : 0u) | (s.strike ? 8u : 0u)
                      | (s.hidden ? 16u : 0u) | (std::uint64_t(std::uint8_t(s.vertical)) << 8);
    for (const int v : {s.fontSize, s.font, s.foreground, s.background})
        k = (k ^ std::uint32_t(v)) * 0x9E3779B97F4A7C15ull;
    return k;
}

} // namespace

RtfFormatCache::RtfFormatCache(const RtfTables &tables) : tables_(tables)
{
    // References handed out stay valid: the vectors never reallocate.
    chars_.reserve(kMaxEntries);
    charKeys_.reserve(kMaxEntries);
    blocks_.reserve(kMaxEntries);
}

QTextCharFormat RtfFormatCache::makeCharFormat(const RtfCharState &s) const
{
    QTextCharFormat f;
    if (const RtfFont *font = tables_.font(s.font); font && !font->name.isEmpty())
        f.setFontFamilies({font->name});
    f.setFontPointSize(s.fontSize > 0 ? s.fontSize / 2.0 : 12.0);
    if (s.bold)
        f.setFontWeight(QFont::Bold);
    if (s.italic)
        f.setFontItalic(true);
    if (s.underline)
        f.setFontUnderline(true);
    if (s.strike)
        f.setFontStrikeOut(true);
    if (s.vertical > 0)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (s.vertical < 0)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (const QColor c = tables_.color(s.foreground); c.isValid())
        f.setForeground(c);
    if (const QColor c = tables_.color(s.background); c.isValid())
        f.setBackground(c);
    return f;
}

RtfCachedFormat RtfFormatCache::makeEntry(const RtfCharState &state)
{
    return {makeCharFormat(state), ++serials_};
}

const RtfCachedFormat &RtfFormatCache::charFormat(const RtfCharState &state)
{
    const std::uint64_t key = KeyOf(state);
    if (lastChar_ < chars_.size() && charKeys_[lastChar_] == key && chars_[lastChar_].first == state)
        return chars_[lastChar_].second;
    for (std::size_t i = 0; i < chars_.size(); ++i) {
        if (charKeys_[i] == key && chars_[i].first == state) {
            lastChar_ = i;
            return chars_[i].second;
        }
    }
    if (chars_.size() < kMaxEntries) {
        chars_.emplace_back(state, makeEntry(state));
        charKeys_.push_back(key);
        lastChar_ = chars_.size() - 1;
    } else {
        lastChar_ = (lastChar_ + 1) % kMaxEntries;
        chars_[lastChar_] = {state, makeEntry(state)};
        charKeys_[lastChar_] = key;
    }
    return chars_[lastChar_].second;
}

const QTextBlockFormat &RtfFormatCache::blockFormat(const RtfParaState &state)
{
    if (lastBlock_ < blocks_.size() && blocks_[lastBlock_].first == state)
        return blocks_[lastBlock_].second;
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        if (blocks_[i].first == state) {
            lastBlock_ = i;
            return blocks_[i].second;
        }
    }
    QTextBlockFormat f;
    switch (state.align) {
    case 1: f.setAlignment(Qt::AlignHCenter); break;
    case 2: f.setAlignment(Qt::AlignRight); break;
    case 3: f.setAlignment(Qt::AlignJustify); break;
    default: f.setAlignment(Qt::AlignLeft); break;
    }
    if (state.leftIndent)
        f.setLeftMargin(TwipsToPixels(state.leftIndent));
    if (state.rightIndent)
        f.setRightMargin(TwipsToPixels(state.rightIndent));
    if (state.firstIndent)
        f.setTextIndent(TwipsToPixels(state.firstIndent));
    if (state.spaceBefore)
        f.setTopMargin(TwipsToPixels(state.spaceBefore));
    if (state.spaceAfter)
        f.setBottomMargin(TwipsToPixels(state.spaceAfter));
    if (blocks_.size() < kMaxEntries) {
        blocks_.emplace_back(state, f);
        lastBlock_ = blocks_.size() - 1;
    } else {
        lastBlock_ = (lastBlock_ + 1) % kMaxEntries;
        blocks_[lastBlock_] = {state, f};
    }
    return blocks_[lastBlock_].second;
}

void RtfFormatCache::clear()
{
    chars_.clear();
    charKeys_.clear();
    blocks_.clear();
    lastChar_ = lastBlock_ = 0;
}
