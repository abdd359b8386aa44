#include "reading/ReadingView.h"
#include "core/AppState.h"
#include "core/DocumentState.h"
#include "editor/EditorControl.h"
#include "encodings/CodePages.h"
#include "encodings/SpokenText.h"
#include "reading/HoldOnLine.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// Marks the extra selection that is the reading's highlight, so the others
// (find results and the like) are left alone.
constexpr int PortionHighlightProperty = QTextFormat::UserProperty + 0x4F52;

QColor SpeakColour()
{
    const std::uint32_t c = AppState.SpeakColor;   // red in the lowest byte
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace

ReadingView::ReadingView(EditorControl &editor, const DocumentState &document)
    : editor_(editor), document_(document)
{
}

qsizetype ReadingView::ReadingTextLength() const
{
    return qMax(0, editor_.Document()->characterCount() - 1);
}

qsizetype ReadingView::ReadingSelectionStart() const
{
    return editor_.TextCursor().selectionStart();
}

QString ReadingView::ReadingText(qsizetype from, qsizetype to) const
{
    const EditorControl *e = &editor_;
    if (to <= from)
        return {};
    QTextCursor c(e->Document());
    c.setPosition(int(from));
    c.setPosition(int(to), QTextCursor::KeepAnchor);
    return c.selectedText();
}

QByteArray ReadingView::ReadingBytes(const QString &shown) const
{
    const EditorControl *e = &editor_;
    QString text = shown;
    // The editor holds a line break as one character; the engine hears the
    // break of a text file.
    text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    text.replace(QChar::LineSeparator, QLatin1String("\r\n"));
    if (!e->IsRich())
        return EncodeForDisplay(text, e->DisplayEncoding());
    // Rich text holds letters, not bytes: their spoken Windows-1251 form, in
    // the document's code page as every spoken text is.
    return FromWin1251(SpokenWin1251(text), document_.CurrentEncoding());
}

bool ReadingView::IsBlankInEditor(QChar c) const
{
    const char16_t u = c.unicode();
    // Control bytes of a plain document show as their pictures U+2400..U+241F.
    return u <= 0x20 || u == QChar::ParagraphSeparator || u == QChar::LineSeparator
           || (u >= 0x2400 && u <= 0x241F && !editor_.IsRich());
}

void ReadingView::SetReadingReadOnly(bool readOnly)
{
    EditorControl *e = &editor_;
    e->SetReadOnly(readOnly);
    if (readOnly) {
        // Read-only views hide their caret; the reading shows where it is.
        const auto flags = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
        if (auto *p = qobject_cast<QPlainTextEdit *>(e->View()))
            p->setTextInteractionFlags(flags);
        else if (auto *r = qobject_cast<QTextEdit *>(e->View()))
            r->setTextInteractionFlags(flags);
    }
}

void ReadingView::ShowPortionHighlight(qsizetype from, qsizetype to)
{
    EditorControl *e = &editor_;
    QList<QTextEdit::ExtraSelection> selections = e->ExtraSelections();
    selections.removeIf([](const QTextEdit::ExtraSelection &s) {
        return s.format.hasProperty(PortionHighlightProperty);
    });
    if (to > from) {
        QTextEdit::ExtraSelection s;
        s.cursor = QTextCursor(e->Document());
        s.cursor.setPosition(int(from));
        s.cursor.setPosition(int(to), QTextCursor::KeepAnchor);
        s.format.setForeground(SpeakColour());
        s.format.setProperty(PortionHighlightProperty, true);
        selections.append(s);
    }
    e->SetExtraSelections(selections);
}

void ReadingView::PlaceReadingCaret(qsizetype pos)
{
    EditorControl *e = &editor_;
    QTextCursor c = e->TextCursor();
    c.setPosition(int(pos));
    e->SetTextCursor(c);
}

void ReadingView::HoldCaretOnLine(int line)
{
    EditorControl *e = &editor_;
    if (auto *p = qobject_cast<QPlainTextEdit *>(e->View()))
        ::HoldCaretOnLine(p, line);
    else if (auto *r = qobject_cast<QTextEdit *>(e->View()))
        ::HoldCaretOnLine(r, line);
}

void ReadingView::PostPositionUpdate()
{
    editor_.PostUpdatePosition();
}
