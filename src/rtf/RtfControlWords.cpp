#include "rtf/RtfControlWords.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace {

struct Entry {
    std::string_view name;
    RtfWord word;
};

using W = RtfWord;

// Sorted once at start-up for a binary search.
constexpr Entry kWords[] = {
    {"aftncn", W::SkipDestination},
    {"author", W::SkipDestination},
    {"category", W::SkipDestination},
    {"company", W::SkipDestination},
    {"hlinkbase", W::SkipDestination},
    {"keywords", W::SkipDestination},
    {"manager", W::SkipDestination},
    {"operator", W::SkipDestination},
    {"subject", W::SkipDestination},
    {"title", W::SkipDestination},
    {"shppict", W::SkipDestination},
    {"filetbl", W::SkipDestination},
    {"listpicture", W::SkipDestination},
    {"xmlnstbl", W::SkipDestination},
    {"pgdsctbl", W::SkipDestination},
    {"aftnsep", W::SkipDestination},
    {"aftnsepc", W::SkipDestination},
    {"ansi", W::Ansi},
    {"ansicpg", W::AnsiCpg},
    {"atnauthor", W::SkipDestination},
    {"atnid", W::SkipDestination},
    {"annotation", W::SkipDestination},
    {"b", W::Bold},
    {"blue", W::Blue},
    {"bullet", W::Bullet},
    {"buptim", W::SkipDestination},
    {"cb", W::ColorBack},
    {"cell", W::Cell},
    {"cellx", W::CellX},
    {"clmrg", W::CellMergedLeft},
    {"clvmrg", W::CellMergedUp},
    {"cf", W::ColorFore},
    {"chcbpat", W::ColorBack},
    {"colortbl", W::ColorTable},
    {"comment", W::SkipDestination},
    {"cpg", W::Cpg},
    {"creatim", W::SkipDestination},
    {"deff", W::Deff},
    {"dn", W::Down},
    {"do", W::SkipDestination},
    {"doccomm", W::SkipDestination},
    {"docvar", W::SkipDestination},
    {"emdash", W::EmDash},
    {"emspace", W::EmSpace},
    {"endash", W::EnDash},
    {"enspace", W::EnSpace},
    {"f", W::Font},
    {"falt", W::SkipDestination},
    {"fcharset", W::FontCharset},
    {"fi", W::FirstIndent},
    {"field", W::Field},
    {"fldinst", W::SkipDestination},
    {"fldrslt", W::FieldResult},
    {"fontemb", W::SkipDestination},
    {"fontfile", W::SkipDestination},
    {"fonttbl", W::FontTable},
    {"footer", W::SkipDestination},
    {"footerf", W::SkipDestination},
    {"footerl", W::SkipDestination},
    {"footerr", W::SkipDestination},
    {"footnote", W::SkipDestination},
    {"fs", W::FontSize},
    {"ftncn", W::SkipDestination},
    {"ftnsep", W::SkipDestination},
    {"ftnsepc", W::SkipDestination},
    {"green", W::Green},
    {"header", W::SkipDestination},
    {"headerf", W::SkipDestination},
    {"headerl", W::SkipDestination},
    {"headerr", W::SkipDestination},
    {"highlight", W::ColorBack},
    {"i", W::Italic},
    {"info", W::SkipDestination},
    {"intbl", W::InTable},
    {"itap", W::Itap},
    {"ldblquote", W::LDblQuote},
    {"li", W::LeftIndent},
    {"lin", W::LeftIndent},
    {"line", W::Line},
    {"listoverridetable", W::SkipDestination},
    {"listtable", W::SkipDestination},
    {"lquote", W::LQuote},
    {"ltrmark", W::LtrMark},
    {"mac", W::Mac},
    {"nestcell", W::NestCell},
    {"nestrow", W::NestRow},
    {"nonesttables", W::SkipDestination},
    {"nonshppict", W::SkipDestination},
    {"nosupersub", W::NoSuperSub},
    {"object", W::SkipDestination},
    {"page", W::Page},
    {"panose", W::SkipDestination},
    {"par", W::Par},
    {"pard", W::Pard},
    {"pc", W::Pc},
    {"pca", W::Pca},
    {"pict", W::SkipDestination},
    {"plain", W::Plain},
    {"pn", W::SkipDestination},
    {"pntxta", W::SkipDestination},
    {"pntxtb", W::SkipDestination},
    {"printim", W::SkipDestination},
    {"private", W::SkipDestination},
    {"qc", W::AlignCenter},
    {"qd", W::AlignJustify},
    {"qj", W::AlignJustify},
    {"ql", W::AlignLeft},
    {"qmspace", W::QmSpace},
    {"qr", W::AlignRight},
    {"rdblquote", W::RDblQuote},
    {"red", W::Red},
    {"revtbl", W::SkipDestination},
    {"revtim", W::SkipDestination},
    {"ri", W::RightIndent},
    {"rin", W::RightIndent},
    {"row", W::Row},
    {"rquote", W::RQuote},
    {"rsidtbl", W::SkipDestination},
    {"rtlmark", W::RtlMark},
    {"sa", W::SpaceAfter},
    {"sb", W::SpaceBefore},
    {"sect", W::Sect},
    {"strike", W::Strike},
    {"striked", W::Strike},
    {"stylesheet", W::SkipDestination},
    {"sub", W::Sub},
    {"super", W::Super},
    {"tab", W::Tab},
    {"tc", W::SkipDestination},
    {"template", W::SkipDestination},
    {"trowd", W::RowDefaults},
    {"u", W::U},
    {"uc", W::Uc},
    {"ud", W::Ud},
    {"ul", W::Underline},
    {"uld", W::Underline},
    {"uldash", W::Underline},
    {"uldashd", W::Underline},
    {"uldashdd", W::Underline},
    {"uldb", W::Underline},
    {"ulhwave", W::Underline},
    {"ulldash", W::Underline},
    {"ulnone", W::UnderlineNone},
    {"ulth", W::Underline},
    {"ulthd", W::Underline},
    {"ulthdash", W::Underline},
    {"ulthdashd", W::Underline},
    {"ulthdashdd", W::Underline},
    {"ulthldash", W::Underline},
    {"ululdbwave", W::Underline},
    {"ulw", W::Underline},
    {"ulwave", W::Underline},
    {"up", W::Up},
    {"upr", W::Upr},
    {"userprops", W::SkipDestination},
    {"v", W::Hidden},
    {"xe", W::SkipDestination},
    {"zwbo", W::Zwbo},
    {"zwj", W::Zwj},
    {"zwnj", W::Zwnj},
};

const auto kSorted = [] {
    std::array<Entry, std::size(kWords)> a{};
    std::copy(std::begin(kWords), std::end(kWords), a.begin());
    std::sort(a.begin(), a.end(), [](const Entry &x, const Entry &y) { return x.name < y.name; });
    return a;
}();

// Words of up to eight letters, nearly all a file has, are looked up by
// their letters as one number in an open-addressed table.
constexpr std::size_t kShortLength = 8;
constexpr int kTableBits = 9;

std::uint64_t Letters(const char *word, std::size_t length)
{
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < length; ++i)
        key |= std::uint64_t(static_cast<unsigned char>(word[i])) << (8 * i);
    return key;
}

std::size_t Slot(std::uint64_t key) { return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kTableBits)); }

struct ShortWords {
    std::array<std::uint64_t, std::size_t(1) << kTableBits> keys{}; // 0: empty
    std::array<RtfWord, std::size_t(1) << kTableBits> words{};
};

const ShortWords kShort = [] {
    ShortWords t;
    for (const Entry &e : kWords) {
        if (e.name.size() > kShortLength)
            continue;
        const std::uint64_t key = Letters(e.name.data(), e.name.size());
        std::size_t i = Slot(key);
        while (t.keys[i] != 0)
            i = (i + 1) % t.keys.size();
        t.keys[i] = key;
        t.words[i] = e.word;
    }
    return t;
}();

} // namespace

RtfWord LookupRtfWord(QByteArrayView word)
{
    if (word.isEmpty())
        return RtfWord::Unknown;
    if (static_cast<std::size_t>(word.size()) <= kShortLength) {
        const std::uint64_t key = Letters(word.data(), static_cast<std::size_t>(word.size()));
        for (std::size_t i = Slot(key);; i = (i + 1) % kShort.keys.size()) {
            if (kShort.keys[i] == key)
                return kShort.words[i];
            if (kShort.keys[i] == 0)
                return RtfWord::Unknown;
        }
    }
    const std::string_view key(word.data(), static_cast<size_t>(word.size()));
    const auto it = std::lower_bound(kSorted.begin(), kSorted.end(), key,
                                     [](const Entry &e, std::string_view k) { return e.name < k; });
    return (it != kSorted.end() && it->name == key) ? it->word : RtfWord::Unknown;
}
