#pragma once
#include <QByteArray>
#include <QChar>
#include <QString>

class DocumentState;
class EditorControl;

// The editor's side of a document reading: the text as the reading sees it
// (editor characters, line breaks one character each), the highlight of the
// portion, the caret and the view.
class ReadingView {
public:
    ReadingView(EditorControl &editor, const DocumentState &document);

    qsizetype ReadingTextLength() const;
    qsizetype ReadingSelectionStart() const;
    // Characters [from, to) of the editor; a line break is U+2029.
    QString ReadingText(qsizetype from, qsizetype to) const;
    // The document's bytes, in its code page, for characters the editor shows.
    QByteArray ReadingBytes(const QString &shown) const;
    // A character that counts as blank when the caret is placed (a byte up to 0x20).
    bool IsBlankInEditor(QChar c) const;

    void SetReadingReadOnly(bool readOnly);
    // Paints [from, to) in SpeakColor, removing the highlight before; an empty
    // range only removes it. The document is not modified.
    void ShowPortionHighlight(qsizetype from, qsizetype to);
    // The caret at `pos` with nothing selected.
    void PlaceReadingCaret(qsizetype pos);
    // The caret's screen line becomes the line-th visible line.
    void HoldCaretOnLine(int line);
    // The status bar's position part follows the caret, after this event.
    void PostPositionUpdate();

private:
    EditorControl &editor_;
    const DocumentState &document_;
};
