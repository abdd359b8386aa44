#include "reading/ReadingView.h"
#include "editor/EditorControl.h"
#include "encodings/CodePages.h"
#include "encodings/SpokenText.h"
#include "core/AppState.h"
#include "reading/HoldOnLine.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// Marks the extra selection that is the reading's highlight, so the others
// (find results and the like) are left alone.
constexpr int PortionHighlightProperty = QTextFormat::UserProperty + 0x4F52;

EditorControl *Editor()
{
    return AppState.EditorWindow;
}

QColor SpeakColour()
{
    const std::uint32_t c = AppState.SpeakColor;   // red in the lowest byte
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace

qsizetype ReadingTextLength()
{
    EditorControl *e = Editor();
    return e ? qMax(0, e->Document()->characterCount() - 1) : 0;
}

qsizetype ReadingSelectionStart()
{
    EditorControl *e = Editor();
    return e ? e->TextCursor().selectionStart() : 0;
}

QString ReadingText(qsizetype from, qsizetype to)
{
    EditorControl *e = Editor();
    if (!e || to <= from)
        return {};
    QTextCursor c(e->Document());
    c.setPosition(int(from));
    c.setPosition(int(to), QTextCursor::KeepAnchor);
    return c.selectedText();
}

QByteArray ReadingBytes(const QString &shown)
{
    EditorControl *e = Editor();
    QString text = shown;
    // The editor holds a line break as one character; the engine hears the
    // break of a text file.
    text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    text.replace(QChar::LineSeparator, QLatin1String("\r\n"));
    if (e && !e->IsRich())
        return EncodeForDisplay(text, e->DisplayEncoding());
    // Rich text holds letters, not bytes: their spoken Windows-1251 form, in
    // the document's code page as every spoken text is.
    return FromWin1251(SpokenWin1251(text), AppState.CurrentEncoding);
}

bool IsBlankInEditor(QChar c)
{
    const char16_t u = c.unicode();
    // Control bytes of a plain document show as their pictures U+2400..U+241F.
    return u <= 0x20 || u == QChar::ParagraphSeparator || u == QChar::LineSeparator
           || (u >= 0x2400 && u <= 0x241F && Editor() && !Editor()->IsRich());
}

void SetReadingReadOnly(bool readOnly)
{
    EditorControl *e = Editor();
    if (!e)
        return;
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

void ShowPortionHighlight(qsizetype from, qsizetype to)
{
    EditorControl *e = Editor();
    if (!e)
        return;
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

void PlaceReadingCaret(qsizetype pos)
{
    EditorControl *e = Editor();
    if (!e)
        return;
    QTextCursor c = e->TextCursor();
    c.setPosition(int(pos));
    e->SetTextCursor(c);
}

void HoldCaretOnLine(int line)
{
    EditorControl *e = Editor();
    if (!e)
        return;
    if (auto *p = qobject_cast<QPlainTextEdit *>(e->View()))
        HoldCaretOnLine(p, line);
    else if (auto *r = qobject_cast<QTextEdit *>(e->View()))
        HoldCaretOnLine(r, line);
}

void PostPositionUpdate()
{
    if (EditorControl *e = Editor())
        e->PostUpdatePosition();
}
