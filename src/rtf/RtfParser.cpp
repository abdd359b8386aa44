#include "rtf/RtfParser.h"

#include "rtf/RtfCharsets.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsHighSurrogate(int c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(int c) { return c >= 0xDC00 && c <= 0xDFFF; }

int ClampColor(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// No length on a page exceeds 22 inches; larger values only make the layout
// of the view spin over offsets it cannot represent.
constexpr int kMaxTwips = 31680;
int ClampLength(int twips) { return qBound(-kMaxTwips, twips, kMaxTwips); }
int ClampSpace(int twips) { return qBound(0, twips, kMaxTwips); }

} // namespace

RtfParser::RtfParser(QByteArrayView data, RtfBuildSteps &out)
    : tokenizer_(data), formats_(tables_), out_(out)
{
}

void RtfParser::run()
{
    for (;;) {
        if (out_.stopped())
            return;
        RtfToken t = tokenizer_.next();
        if (t.kind == RtfToken::End)
            break;
        if (fallbackToSkip_ > 0) {
            // The characters after \uN stand in for it in older readers.
            switch (t.kind) {
            case RtfToken::GroupOpen:
            case RtfToken::GroupClose:
                fallbackToSkip_ = 0; // a brace ends the fallback
                break;
            case RtfToken::Text:
                if (t.bytes.size() <= fallbackToSkip_) {
                    fallbackToSkip_ -= static_cast<int>(t.bytes.size());
                    continue;
                }
                t.bytes = t.bytes.sliced(fallbackToSkip_);
                fallbackToSkip_ = 0;
                break;
            default:
                --fallbackToSkip_;
                continue;
            }
        }
        handle(t);
    }
    flushText();
    if (highSurrogate_) {
        highSurrogate_ = 0;
        appendCodeUnit(kReplacement);
        flushText();
    }
    // A last paragraph without its mark keeps the properties it was written with,
    // not those left after the closing braces.
    out_.finish(formats_.blockFormat(contentSinceBreak_ ? lastContentPara_ : stack_.top().para));
}

void RtfParser::handle(const RtfToken &t)
{
    switch (t.kind) {
    case RtfToken::GroupOpen:
        openGroup();
        break;
    case RtfToken::GroupClose:
        closeGroup();
        break;
    case RtfToken::ControlWord:
        controlWord(t);
        break;
    case RtfToken::ControlSymbol:
        controlSymbol(t.symbol);
        break;
    case RtfToken::HexByte:
        if (stack_.top().dest == RtfDestination::Text)
            textByte(t.byte);
        else if (stack_.top().dest == RtfDestination::FontTable)
            fontNameBytes_.append(static_cast<char>(t.byte));
        break;
    case RtfToken::Text:
        switch (stack_.top().dest) {
        case RtfDestination::Text: textBytes(t.bytes); break;
        case RtfDestination::FontTable: fontTableBytes(t.bytes); break;
        case RtfDestination::ColorTable: colorTableBytes(t.bytes); break;
        default: break;
        }
        break;
    case RtfToken::Binary: // pictures and objects: never text
    case RtfToken::End:
        break;
    }
    if (t.kind != RtfToken::ControlSymbol || t.symbol != '*')
        ignorableNext_ = false;
}

void RtfParser::openGroup()
{
    flushBytes();
    stateChanged_ = true;
    stack_.push();
}

void RtfParser::closeGroup()
{
    flushBytes();
    stateChanged_ = true;
    const RtfDestination closing = stack_.top().dest;
    const bool flat = stack_.flattened();
    const bool outermost = !flat && stack_.depth() == 1;
    const RtfGroupState last = outermost ? stack_.top() : RtfGroupState();
    if (!stack_.pop())
        return; // an extra closing brace: keep reading
    if (outermost) {
        // Files that close their outermost group too early go on with text
        // written in the document's code page and state: that text keeps
        // them, as if the stray brace were not there.
        afterDocument_ = true;
        RtfGroupState &after = stack_.top();
        after = last;
        after.dest = RtfDestination::Text;
        after.uprOuter = RtfDestination::Text;
    }
    if (flat)
        return;
    const RtfDestination now = stack_.top().dest;
    if (closing == RtfDestination::FontTable) {
        if (now != RtfDestination::FontTable) {
            commitFont();
            tablesChanged();
        } else if (fontOpen_ && (!fontNameBytes_.isEmpty() || !fontNameText_.isEmpty())) {
            commitFont(); // a braced entry without its ';'
        }
    } else if (closing == RtfDestination::ColorTable && now != RtfDestination::ColorTable) {
        tablesChanged();
    }
    if (highSurrogate_ && now != RtfDestination::Text) {
        highSurrogate_ = 0;
    }
}

void RtfParser::tablesChanged()
{
    stateChanged_ = true;
    formats_.clear();
    refreshCodePage();
}

int RtfParser::codePageOf(int font) const
{
    if (const RtfFont *f = tables_.font(font)) {
        if (f->codePage > 0)
            return f->codePage;
        if (const int cp = CodePageForCharset(f->charset); cp > 0)
            return cp;
    }
    return tables_.ansiCodePage;
}

void RtfParser::refreshCodePage()
{
    RtfGroupState &s = stack_.top();
    const int cp = codePageOf(s.chr.font);
    if (cp != s.codePage) {
        flushBytes();
        s.codePage = cp;
    }
}

void RtfParser::controlSymbol(char symbol)
{
    RtfGroupState &s = stack_.top();
    if (symbol == '*') {
        ignorableNext_ = true;
        return;
    }
    switch (s.dest) {
    case RtfDestination::Text:
        switch (symbol) {
        case '\\': case '{': case '}': appendChar(static_cast<char16_t>(symbol)); break;
        case '~': appendChar(0x00A0); break;
        case '-': appendChar(0x00AD); break;
        case '_': appendChar(0x2011); break;
        case '\n': paragraphBreak(); break;
        case '\t': appendChar(u'\t'); break;
        default: break; // \| \: \/ and others carry no text
        }
        break;
    case RtfDestination::FontTable:
        if (symbol == '\\' || symbol == '{' || symbol == '}')
            fontNameBytes_.append(symbol);
        break;
    default:
        break;
    }
}

void RtfParser::controlWord(const RtfToken &t)
{
    RtfGroupState &s = stack_.top();
    stateChanged_ = true;
    const RtfWord word = t.word.size() <= RtfTokenizer::kMaxWordLength ? LookupRtfWord(t.word) : RtfWord::Unknown;
    const int n = t.param;

    if (word == RtfWord::Ud) {
        // Inside \upr only the Unicode part counts; elsewhere \ud is transparent.
        if (s.dest == RtfDestination::UprSkip)
            s.dest = s.uprOuter;
        return;
    }
    if (ignorableNext_) {
        ignorableNext_ = false;
        // \* before a destination this reader does not keep: drop the group.
        // Some writers star a field's result too; that one is read.
        if (word != RtfWord::Field && word != RtfWord::FieldResult) {
            if (s.dest == RtfDestination::Text || s.dest == RtfDestination::FontTable
                || s.dest == RtfDestination::ColorTable) {
                flushBytes();
                s.dest = RtfDestination::Skip;
            }
            return;
        }
    }
    if (s.dest == RtfDestination::Skip || s.dest == RtfDestination::UprSkip)
        return;
    if (word == RtfWord::Upr) {
        flushBytes();
        s.uprOuter = s.dest;
        s.dest = RtfDestination::UprSkip;
        return;
    }
    if (word == RtfWord::Uc) {
        s.uc = n < 0 ? 0 : n;
        return;
    }
    if (s.dest == RtfDestination::FontTable) {
        fontTableWord(word, t);
        return;
    }
    if (s.dest == RtfDestination::ColorTable) {
        colorTableWord(word, t);
        return;
    }

    // The document's own text.
    switch (word) {
    case RtfWord::Unknown:
    case RtfWord::Field:
    case RtfWord::FieldResult:
        break;
    case RtfWord::U:
        unicodeChar(n);
        fallbackToSkip_ = s.uc;
        break;
    case RtfWord::Ansi: tables_.ansiCodePage = 1252; refreshCodePage(); break;
    case RtfWord::Mac: tables_.ansiCodePage = 10000; refreshCodePage(); break;
    case RtfWord::Pc: tables_.ansiCodePage = 437; refreshCodePage(); break;
    case RtfWord::Pca: tables_.ansiCodePage = 850; refreshCodePage(); break;
    case RtfWord::AnsiCpg:
        if (t.hasParam && n > 0) {
            tables_.ansiCodePage = n;
            refreshCodePage();
        }
        break;
    case RtfWord::Deff:
        tables_.defaultFont = n;
        formats_.clear();
        refreshCodePage();
        break;
    case RtfWord::Cpg:
        if (n > 0) {
            flushBytes();
            s.codePage = n;
        }
        break;
    case RtfWord::FontTable:
        flushText();
        s.dest = RtfDestination::FontTable;
        fontOpen_ = false;
        break;
    case RtfWord::ColorTable:
        flushText();
        s.dest = RtfDestination::ColorTable;
        tables_.colors.clear();
        red_ = green_ = blue_ = -1;
        break;
    case RtfWord::SkipDestination:
        flushBytes();
        s.dest = RtfDestination::Skip;
        break;

    case RtfWord::Par: paragraphBreak(); break;
    case RtfWord::Sect: paragraphBreak(); break;
    case RtfWord::Page: paragraphBreak(true); break;
    case RtfWord::Line: appendChar(QChar::LineSeparator); break;
    case RtfWord::Tab: appendChar(u'\t'); break;
    case RtfWord::EmDash: appendChar(0x2014); break;
    case RtfWord::EnDash: appendChar(0x2013); break;
    case RtfWord::LQuote: appendChar(0x2018); break;
    case RtfWord::RQuote: appendChar(0x2019); break;
    case RtfWord::LDblQuote: appendChar(0x201C); break;
    case RtfWord::RDblQuote: appendChar(0x201D); break;
    case RtfWord::Bullet: appendChar(0x2022); break;
    case RtfWord::EmSpace: appendChar(0x2003); break;
    case RtfWord::EnSpace: appendChar(0x2002); break;
    case RtfWord::QmSpace: appendChar(0x2005); break;
    case RtfWord::Zwj: appendChar(0x200D); break;
    case RtfWord::Zwnj: appendChar(0x200C); break;
    case RtfWord::Zwbo: appendChar(0x200B); break;
    case RtfWord::LtrMark: appendChar(0x200E); break;
    case RtfWord::RtlMark: appendChar(0x200F); break;

    case RtfWord::Plain:
        s.chr = RtfCharState();
        refreshCodePage();
        break;
    case RtfWord::Bold: s.chr.bold = !t.hasParam || n != 0; break;
    case RtfWord::Italic: s.chr.italic = !t.hasParam || n != 0; break;
    case RtfWord::Underline: s.chr.underline = !t.hasParam || n != 0; break;
    case RtfWord::UnderlineNone: s.chr.underline = false; break;
    case RtfWord::Strike: s.chr.strike = !t.hasParam || n != 0; break;
    case RtfWord::Hidden: s.chr.hidden = !t.hasParam || n != 0; break;
    case RtfWord::FontSize: s.chr.fontSize = (t.hasParam && n > 0 && n <= 3276) ? n : 24; break;
    case RtfWord::Font:
        if (t.hasParam) {
            s.chr.font = n;
            refreshCodePage();
        }
        break;
    case RtfWord::ColorFore: s.chr.foreground = n; break;
    case RtfWord::ColorBack: s.chr.background = n; break;
    case RtfWord::Super: s.chr.vertical = (!t.hasParam || n != 0) ? 1 : 0; break;
    case RtfWord::Sub: s.chr.vertical = (!t.hasParam || n != 0) ? -1 : 0; break;
    case RtfWord::NoSuperSub: s.chr.vertical = 0; break;
    // A raised or lowered baseline (in half-points) is how
    // several word processors save super- and subscripts.
    case RtfWord::Up: s.chr.vertical = !t.hasParam ? 1 : (n > 0) - (n < 0); break;
    case RtfWord::Down: s.chr.vertical = !t.hasParam ? -1 : (n < 0) - (n > 0); break;

    case RtfWord::Pard: s.para = RtfParaState(); break;
    case RtfWord::AlignLeft: s.para.align = 0; break;
    case RtfWord::AlignCenter: s.para.align = 1; break;
    case RtfWord::AlignRight: s.para.align = 2; break;
    case RtfWord::AlignJustify: s.para.align = 3; break;
    case RtfWord::LeftIndent: s.para.leftIndent = ClampLength(n); break;
    case RtfWord::RightIndent: s.para.rightIndent = ClampLength(n); break;
    case RtfWord::FirstIndent: s.para.firstIndent = ClampLength(n); break;
    case RtfWord::SpaceBefore: s.para.spaceBefore = ClampSpace(n); break;
    case RtfWord::SpaceAfter: s.para.spaceAfter = ClampSpace(n); break;

    case RtfWord::InTable: s.para.inTable = true; break;
    case RtfWord::Itap: s.para.inTable = n > 0; break;
    case RtfWord::RowDefaults:
        rowCells_.clear();
        nextCell_ = {};
        break;
    case RtfWord::CellMergedLeft: nextCell_.mergedLeft = true; break;
    case RtfWord::CellMergedUp: nextCell_.mergedUp = true; break;
    case RtfWord::CellX:
        nextCell_.right = ClampLength(n);
        if (rowCells_.size() < 1000)
            rowCells_.push_back(nextCell_);
        nextCell_ = {};
        break;
    case RtfWord::Cell:
        flushText();
        if (out_.inTable() || s.para.inTable) {
            out_.setInTable(true);
            out_.endCell(formats_.blockFormat(s.para));
            contentSinceBreak_ = false;
        } else {
            paragraphBreak(); // a cell outside any table: one cell per line
        }
        break;
    case RtfWord::Row:
        flushText();
        if (out_.inTable())
            out_.endRow(rowCells_);
        break;
    case RtfWord::NestCell:
    case RtfWord::NestRow:
        // Nested tables are flattened into lines of their outer cell.
        paragraphBreak();
        break;

    case RtfWord::FontCharset:
    case RtfWord::Red:
    case RtfWord::Green:
    case RtfWord::Blue:
    case RtfWord::Upr:
    case RtfWord::Uc:
    case RtfWord::Ud:
        break;
    }
}

void RtfParser::fontTableWord(RtfWord word, const RtfToken &t)
{
    switch (word) {
    case RtfWord::Font:
        if (fontOpen_)
            commitFont();
        fontOpen_ = true;
        fontNumber_ = t.param;
        font_ = RtfFont();
        break;
    case RtfWord::FontCharset:
        font_.charset = t.param;
        break;
    case RtfWord::Cpg:
        font_.codePage = t.param > 0 ? t.param : 0;
        break;
    case RtfWord::U: {
        int c = t.param < 0 ? t.param + 65536 : t.param;
        if (c < 0 || c > 0xFFFF || IsHighSurrogate(c) || IsLowSurrogate(c))
            c = kReplacement;
        if (!fontNameBytes_.isEmpty()) {
            const int cp = font_.codePage > 0 ? font_.codePage : CodePageForCharset(font_.charset);
            const RtfCodePages::Page &page = codePages_.page(cp > 0 ? cp : tables_.ansiCodePage);
            if (page.singleByte) {
                for (char b : std::as_const(fontNameBytes_))
                    fontNameText_.append(QChar(page.table[static_cast<std::uint8_t>(b)]));
            } else {
                fontNameText_.append(RtfCodePages::decodeMultiByte(page, fontNameBytes_));
            }
            fontNameBytes_.clear();
        }
        fontNameText_.append(QChar(static_cast<char16_t>(c)));
        fallbackToSkip_ = stack_.top().uc;
        break;
    }
    default:
        break;
    }
}

void RtfParser::fontTableBytes(QByteArrayView bytes)
{
    for (char c : bytes) {
        if (c == ';') {
            commitFont();
            fontOpen_ = false;
        } else if (static_cast<std::uint8_t>(c) >= 0x20 || c < 0) {
            fontNameBytes_.append(c);
        }
    }
}

void RtfParser::commitFont()
{
    if (!fontOpen_ && fontNameBytes_.isEmpty() && fontNameText_.isEmpty())
        return;
    const int cp = font_.codePage > 0 ? font_.codePage : CodePageForCharset(font_.charset);
    const RtfCodePages::Page &page = codePages_.page(cp > 0 ? cp : tables_.ansiCodePage);
    QString name = fontNameText_;
    if (page.singleByte) {
        for (char b : std::as_const(fontNameBytes_))
            name.append(QChar(page.table[static_cast<std::uint8_t>(b)]));
    } else if (!fontNameBytes_.isEmpty()) {
        name.append(RtfCodePages::decodeMultiByte(page, fontNameBytes_));
    }
    font_.name = name.trimmed();
    if (fontOpen_ && tables_.fonts.size() < 10000)
        tables_.fonts[fontNumber_] = font_;
    fontNameBytes_.clear();
    fontNameText_.clear();
    font_ = RtfFont();
    fontOpen_ = false;
}

void RtfParser::colorTableWord(RtfWord word, const RtfToken &t)
{
    switch (word) {
    case RtfWord::Red: red_ = ClampColor(t.param); break;
    case RtfWord::Green: green_ = ClampColor(t.param); break;
    case RtfWord::Blue: blue_ = ClampColor(t.param); break;
    default: break;
    }
}

void RtfParser::colorTableBytes(QByteArrayView bytes)
{
    for (char c : bytes) {
        if (c != ';')
            continue;
        if (tables_.colors.size() >= 10000)
            continue;
        if (red_ < 0 && green_ < 0 && blue_ < 0)
            tables_.colors.emplace_back(); // automatic
        else
            tables_.colors.emplace_back(qMax(red_, 0), qMax(green_, 0), qMax(blue_, 0));
        red_ = green_ = blue_ = -1;
    }
}

void RtfParser::prepareContent()
{
    contentSinceBreak_ = true;
    if (stateChanged_) {
        stateChanged_ = false;
        const RtfGroupState &s = stack_.top();
        lastContentPara_ = s.para;
        page_ = &codePages_.page(s.codePage);
        if (s.para.inTable != out_.inTable()) {
            flushText();
            out_.setInTable(s.para.inTable);
        }
        if (!(s.chr == textState_)) {
            flushText();
            textState_ = s.chr;
        }
    }
    if (!padding_.isEmpty())
        appendPadding();
}

void RtfParser::appendPadding()
{
    flushBytes();
    if (highSurrogate_) {
        highSurrogate_ = 0;
        text_.append(QChar(kReplacement));
    }
    text_.append(QStringView(padding_));
    padding_.clear();
}

void RtfParser::textBytes(QByteArrayView bytes)
{
    const RtfGroupState &s = stack_.top();
    if (s.chr.hidden)
        return;
    if (afterDocument_) {
        // Padding after the closing brace is not text, but blanks between
        // words there are: they wait for the next content.
        bool blank = true;
        for (char b : bytes)
            blank = blank && (b == ' ' || b == '\t' || b == '\0');
        if (blank) {
            for (char b : bytes) {
                if (b != '\0')
                    padding_.append(QLatin1Char(b));
            }
            return;
        }
    }
    prepareContent();
    const RtfCodePages::Page &page = *page_;
    if (!page.singleByte) {
        for (char b : bytes)
            textByte(static_cast<std::uint8_t>(b));
        return;
    }
    if (highSurrogate_) {
        highSurrogate_ = 0;
        text_.append(QChar(kReplacement));
    }
    flushBytes();
    char16_t *out = text_.reserveMore(bytes.size());
    qsizetype written = 0;
    for (char b : bytes) {
        const auto u = static_cast<std::uint8_t>(b);
        if (u < 0x20 && u != '\t')
            continue; // stray control bytes are not text
        out[written++] = page.table[u];
    }
    text_.commit(written);
    takeFollowingText(page);
}

void RtfParser::takeFollowingText(const RtfCodePages::Page &page)
{
    // Documents in Cyrillic and other non-Latin scripts are mostly runs of
    // \'hh between words; what follows at once changes no state, so it is
    // taken here rather than one token at a time. Raw text after the
    // document's closing brace goes the long way, which tells padding from words.
    if (fallbackToSkip_ == 0 && !highSurrogate_ && multiBytes_.isEmpty())
        tokenizer_.takeSingleByteText(page.table, !afterDocument_, text_);
}

void RtfParser::textByte(std::uint8_t byte)
{
    const RtfGroupState &s = stack_.top();
    if (s.chr.hidden)
        return;
    prepareContent();
    const RtfCodePages::Page &page = *page_;
    if (page.singleByte) {
        if (byte < 0x20 && byte != '\t')
            return; // control bytes are not text
        appendCodeUnit(page.table[byte]);
        takeFollowingText(page);
        return;
    }
    if (multiPage_ != &page)
        flushBytes();
    if (highSurrogate_) {
        highSurrogate_ = 0;
        text_.append(QChar(kReplacement));
    }
    multiPage_ = &page;
    multiBytes_.append(static_cast<char>(byte));
}

void RtfParser::unicodeChar(int value)
{
    int c = value < 0 ? value + 65536 : value;
    if (c < 0 || c > 0xFFFF)
        c = kReplacement;
    if (c == 0)
        return;
    appendChar(static_cast<char16_t>(c));
}

void RtfParser::appendChar(char16_t c)
{
    const RtfGroupState &s = stack_.top();
    if (s.dest != RtfDestination::Text || s.chr.hidden)
        return;
    prepareContent();
    appendCodeUnit(c);
}

void RtfParser::appendCodeUnit(char16_t c)
{
    flushBytes();
    if (IsHighSurrogate(c)) {
        if (highSurrogate_)
            text_.append(QChar(kReplacement));
        highSurrogate_ = c;
        return;
    }
    if (IsLowSurrogate(c)) {
        if (highSurrogate_) {
            text_.append(QChar(highSurrogate_));
            text_.append(QChar(c));
            highSurrogate_ = 0;
        } else {
            text_.append(QChar(kReplacement));
        }
        return;
    }
    if (highSurrogate_) {
        highSurrogate_ = 0;
        text_.append(QChar(kReplacement));
    }
    text_.append(QChar(c));
}

void RtfParser::flushBytes()
{
    if (multiBytes_.isEmpty())
        return;
    text_.append(QStringView(RtfCodePages::decodeMultiByte(*multiPage_, multiBytes_)));
    multiBytes_.clear();
}

void RtfParser::flushText()
{
    flushBytes();
    if (text_.isEmpty())
        return;
    out_.appendText(text_.view(), formats_.charFormat(textState_));
    text_.clear();
}

void RtfParser::paragraphBreak(bool pageBreak)
{
    const RtfGroupState &s = stack_.top();
    if (s.dest != RtfDestination::Text)
        return;
    if (highSurrogate_) {
        highSurrogate_ = 0;
        text_.append(QChar(kReplacement));
    }
    if (s.para.inTable != out_.inTable()) {
        flushText();
        out_.setInTable(s.para.inTable);
    }
    if (!padding_.isEmpty() && !s.chr.hidden)
        prepareContent();
    flushText();
    out_.endParagraph(formats_.blockFormat(s.para), formats_.charFormat(s.chr), pageBreak);
    contentSinceBreak_ = false;
}
