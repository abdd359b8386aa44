#include "rtf/RtfWriter.h"

#include "rtf/RtfEscape.h"

#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr int kDefaultTableWidth = 9000; // twips
// Formats whose control words are kept; past this the oldest one's are made
// again when it comes back.
constexpr std::size_t kMaxFormatsRemembered = 32;

int PixelsToTwips(qreal px) { return static_cast<int>(std::lround(px * 15.0)); }

QString FamilyOf(const QTextCharFormat &f)
{
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return f.stringProperty(QTextFormat::FontFamily);
}

// How the cell at (row, column) of the grid joins a merged cell: the merged
// cell's own place opens it, the places it covers continue it, to the left
// and from above. Every place keeps its edge and its (empty) cell.
QByteArray MergeWords(const QTextTableCell &cell, int row, int column)
{
    QByteArray words;
    const bool here = cell.row() == row && cell.column() == column;
    if (here && cell.rowSpan() > 1)
        words += "\\clvmgf";
    if (!here && cell.row() < row)
        words += "\\clvmrg";
    if (cell.column() < column)
        words += "\\clmrg";
    else if (cell.columnSpan() > 1)
        words += "\\clmgf";
    return words;
}

class Writer {
public:
    explicit Writer(const QTextDocument &doc) : doc_(doc) {}
    QByteArray write();

private:
    void collect();
    int fontIndex(const QString &family) const;
    int colorIndex(const QColor &c) const;
    void writeFrame(const QTextFrame *frame, bool inTable);
    void writeTable(const QTextTable *table);
    void writeBlock(const QTextBlock &block, bool inTable);
    void writeParagraphProperties(const QTextBlock &block, bool inTable);
    // A character format's control words: those before the place where a
    // run after a script ends it, and those after.
    struct RunWords {
        QByteArray head;
        bool scripted = false;
        QByteArray tail;
    };
    RunWords runWordsFor(const QTextCharFormat &f) const;
    void writeCharProperties(const QTextCharFormat &f);
    void endParagraph(const QTextBlock &next);

    const QTextDocument &doc_;
    QByteArray out_;
    QStringList fonts_;
    std::vector<QRgb> colors_;
    qreal defaultPointSize_ = 12;
    bool paragraphOpen_ = false; // a paragraph was written and wants its mark
    bool scripted_ = false;      // the last run written was a super- or subscript
    std::vector<std::pair<QTextCharFormat, RunWords>> runWords_;
};

void Writer::collect()
{
    const QFont base = doc_.defaultFont();
    defaultPointSize_ = base.pointSizeF() > 0 ? base.pointSizeF() : 12;
    fonts_.append(base.family());
    for (QTextBlock b = doc_.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            const QString family = FamilyOf(f);
            if (!family.isEmpty() && !fonts_.contains(family))
                fonts_.append(family);
            for (const QBrush &brush : {f.foreground(), f.background()}) {
                if (brush.style() == Qt::NoBrush)
                    continue;
                const QRgb rgb = brush.color().rgb();
                if (std::find(colors_.begin(), colors_.end(), rgb) == colors_.end())
                    colors_.push_back(rgb);
            }
        }
    }
}

int Writer::fontIndex(const QString &family) const
{
    const qsizetype i = family.isEmpty() ? 0 : fonts_.indexOf(family);
    return i < 0 ? 0 : static_cast<int>(i);
}

int Writer::colorIndex(const QColor &c) const
{
    const auto it = std::find(colors_.begin(), colors_.end(), c.rgb());
    return it == colors_.end() ? 0 : static_cast<int>(it - colors_.begin()) + 1;
}

QByteArray Writer::write()
{
    collect();
    out_.reserve(doc_.characterCount() * 2 + 512);
    out_.append("{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1\n{\\fonttbl");
    for (qsizetype i = 0; i < fonts_.size(); ++i) {
        AppendRtfWord(out_, "{\\f", static_cast<int>(i));
        out_.append("\\fnil\\fcharset204 ");
        AppendRtfText(out_, fonts_[i]);
        out_.append(";}");
    }
    out_.append("}\n{\\colortbl;");
    for (const QRgb rgb : colors_) {
        AppendRtfWord(out_, "\\red", qRed(rgb));
        AppendRtfWord(out_, "\\green", qGreen(rgb));
        AppendRtfWord(out_, "\\blue", qBlue(rgb));
        out_.append(';');
    }
    out_.append("}\n");
    writeFrame(doc_.rootFrame(), false);
    out_.append("}\n");
    return out_;
}

void Writer::endParagraph(const QTextBlock &next)
{
    if (!paragraphOpen_)
        return;
    const bool page = next.isValid() && (next.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    out_.append(page ? "\\page\n" : "\\par\n");
    paragraphOpen_ = false;
}

void Writer::writeFrame(const QTextFrame *frame, bool inTable)
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (const QTextFrame *child = it.currentFrame()) {
            const auto *table = qobject_cast<const QTextTable *>(child);
            if (table && !inTable) {
                endParagraph(QTextBlock());
                writeTable(table);
            } else {
                writeFrame(child, inTable); // nested tables become lines of their cell
            }
            continue;
        }
        const QTextBlock block = it.currentBlock();
        auto next = it;
        ++next;
        if (block == doc_.begin() && block.length() <= 1 && !next.atEnd() && next.currentFrame())
            continue; // the empty line every document keeps before a leading table
        endParagraph(block);
        writeBlock(block, inTable);
        paragraphOpen_ = true;
    }
}

void Writer::writeTable(const QTextTable *table)
{
    const int rows = table->rows();
    const int columns = table->columns();
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    std::vector<int> edges;
    int right = 0;
    for (int c = 0; c < columns; ++c) {
        int w = kDefaultTableWidth / qMax(columns, 1);
        if (c < widths.size()) {
            const QTextLength &l = widths[c];
            if (l.type() == QTextLength::FixedLength && l.rawValue() > 0)
                w = PixelsToTwips(l.rawValue());
            else if (l.type() == QTextLength::PercentageLength && l.rawValue() > 0)
                w = static_cast<int>(kDefaultTableWidth * l.rawValue() / 100.0);
        }
        right += w;
        edges.push_back(right);
    }
    for (int r = 0; r < rows; ++r) {
        out_.append("\\trowd\\trgaph108");
        for (int c = 0; c < columns; ++c) {
            out_.append(MergeWords(table->cellAt(r, c), r, c));
            AppendRtfWord(out_, "\\cellx", edges[c]);
        }
        out_.append('\n');
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            paragraphOpen_ = false;
            if (cell.row() == r && cell.column() == c) {
                for (auto it = cell.begin(); !it.atEnd(); ++it) {
                    if (const QTextFrame *child = it.currentFrame()) {
                        writeFrame(child, true);
                        continue;
                    }
                    const QTextBlock block = it.currentBlock();
                    endParagraph(block);
                    writeBlock(block, true);
                    paragraphOpen_ = true;
                }
            } else {
                out_.append("\\pard\\intbl ");
            }
            out_.append("\\cell\n");
        }
        out_.append("\\row\n");
    }
    out_.append("\\pard\n");
    paragraphOpen_ = false;
}

void Writer::writeParagraphProperties(const QTextBlock &block, bool inTable)
{
    const QTextBlockFormat f = block.blockFormat();
    out_.append("\\pard");
    if (inTable)
        out_.append("\\intbl");
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        out_.append("\\qc");
    else if (a & Qt::AlignJustify)
        out_.append("\\qj");
    else if (a & Qt::AlignRight)
        out_.append("\\qr");
    else
        out_.append("\\ql");
    const qreal left = f.leftMargin() + f.indent() * doc_.indentWidth();
    if (const int v = PixelsToTwips(left))
        AppendRtfWord(out_, "\\li", v);
    if (const int v = PixelsToTwips(f.rightMargin()))
        AppendRtfWord(out_, "\\ri", v);
    if (const int v = PixelsToTwips(f.textIndent()))
        AppendRtfWord(out_, "\\fi", v);
    if (const int v = PixelsToTwips(f.topMargin()))
        AppendRtfWord(out_, "\\sb", v);
    if (const int v = PixelsToTwips(f.bottomMargin()))
        AppendRtfWord(out_, "\\sa", v);
}

Writer::RunWords Writer::runWordsFor(const QTextCharFormat &f) const
{
    RunWords w;
    AppendRtfWord(w.head, "\\plain\\f", fontIndex(FamilyOf(f)));
    const qreal points = f.fontPointSize() > 0 ? f.fontPointSize() : defaultPointSize_;
    AppendRtfWord(w.head, "\\fs", static_cast<int>(std::lround(points * 2)));
    if (f.fontWeight() > QFont::Medium)
        w.head.append("\\b");
    if (f.fontItalic())
        w.head.append("\\i");
    if (f.fontUnderline())
        w.head.append("\\ul");
    if (f.fontStrikeOut())
        w.head.append("\\strike");
    const QTextCharFormat::VerticalAlignment script = f.verticalAlignment();
    w.scripted = script == QTextCharFormat::AlignSuperScript || script == QTextCharFormat::AlignSubScript;
    if (script == QTextCharFormat::AlignSuperScript)
        w.head.append("\\super");
    else if (script == QTextCharFormat::AlignSubScript)
        w.head.append("\\sub");
    if (f.foreground().style() != Qt::NoBrush)
        AppendRtfWord(w.tail, "\\cf", colorIndex(f.foreground().color()));
    if (f.background().style() != Qt::NoBrush)
        AppendRtfWord(w.tail, "\\highlight", colorIndex(f.background().color()));
    w.tail.append(' ');
    return w;
}

void Writer::writeCharProperties(const QTextCharFormat &f)
{
    // A document has few formats but many runs of them: each format's words
    // are made once. Runs of the same format share its data, so finding
    // it again mostly compares pointers.
    auto known = std::find_if(runWords_.begin(), runWords_.end(), [&](const auto &e) { return e.first == f; });
    if (known == runWords_.end()) {
        if (runWords_.size() >= kMaxFormatsRemembered)
            runWords_.erase(runWords_.begin());
        runWords_.emplace_back(f, runWordsFor(f));
        known = runWords_.end() - 1;
    }
    const RunWords &w = known->second;
    out_.append(w.head);
    if (!w.scripted && scripted_)
        // \plain already ends the script, but some readers keep a script
        // open until this word (or the group's end) and move its text.
        out_.append("\\nosupersub");
    scripted_ = w.scripted;
    out_.append(w.tail);
}

void Writer::writeBlock(const QTextBlock &block, bool inTable)
{
    writeParagraphProperties(block, inTable);
    // The first run's format goes first; an empty paragraph's height comes
    // from its mark's format.
    auto it = block.begin();
    QTextCharFormat last = it.atEnd() ? block.charFormat() : it.fragment().charFormat();
    writeCharProperties(last);
    if (const QTextList *list = block.textList()) {
        AppendRtfText(out_, list->itemText(block));
        out_.append("\\tab ");
    }
    for (; !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat f = fragment.charFormat();
        if (f != last) {
            writeCharProperties(f);
            last = f;
        }
        AppendRtfText(out_, fragment.text());
    }
}

} // namespace

QByteArray WriteRtf(const QTextDocument &doc)
{
    return Writer(doc).write();
}
