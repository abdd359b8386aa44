#include "editor/LargeRichDocument.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {

// Characters the page layout lays out within half a second.
constexpr int kMaxCharacters = 1000000;
// Half the height beyond which the page layout fails, in pixels at 96 dpi.
constexpr double kMaxHeight = 4000000;

} // namespace

bool IsLargeRichDocument(const QTextDocument &doc)
{
    if (doc.characterCount() > kMaxCharacters)
        return true;
    // Each paragraph is at least one line of its mark's font, with its spacing.
    double height = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        const double points = b.charFormat().fontPointSize();
        height += f.topMargin() + f.bottomMargin() + (points > 0 ? points : 12) * 96 / 72 * 1.2;
        if (height > kMaxHeight)
            return true;
    }
    return false;
}
