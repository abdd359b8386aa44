#include "editor/WordAtCaret.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {

enum class CharClass { Space, Word, Other };

CharClass ClassOf(QChar c)
{
    if (c.unicode() <= 0x20 || c.isSpace())
        return CharClass::Space;
    // A stress mark belongs to the word it stands in.
    return c.isLetterOrNumber() || c.isMark() ? CharClass::Word : CharClass::Other;
}

bool IsWordStart(const QString &text, qsizetype i)
{
    const CharClass here = ClassOf(text.at(i));
    return here != CharClass::Space && (i == 0 || ClassOf(text.at(i - 1)) != here);
}

} // namespace

QString WordAtCaret(const QTextDocument &document, int position, int limit)
{
    const QTextBlock block = document.findBlock(position);
    if (!block.isValid())
        return {};
    const QString text = block.text();
    const qsizetype caret = qBound(qsizetype(0), qsizetype(position - block.position()), text.size());
    qsizetype next = caret + 1;
    while (next < text.size() && !IsWordStart(text, next))
        ++next;
    next = qMin(next, text.size());
    qsizetype start = next - 1;
    while (start >= 0 && !IsWordStart(text, start))
        --start;
    if (start < 0)
        return {};
    return text.mid(start, qMin(next - start, qsizetype(limit)));
}
