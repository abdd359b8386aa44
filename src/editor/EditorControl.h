#pragma once
#include "core/Command.h"
#include "core/Encoding.h"
#include "editor/LineEnds.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>
#include <functional>
#include <memory>

class QAbstractScrollArea;
class QKeyEvent;
class QStackedLayout;
class QPlainTextEdit;
class QTextDocument;
class PlainView;

// The one text area of the main window. A plain-text document is held as its
// bytes: they are shown one character per byte through the display table of
// the current code page, or as the characters of UTF-8 (Utf8ToDisplay), line
// ends, a byte-order mark and all other bytes kept, so an unchanged document
// gives back exactly the bytes it was loaded from. A rich-text document lives
// in a rich view of its own.
//
// All keyboard and mouse input passes here first: keys that the accelerator
// lookup maps to a command are sent as commandRequested and go no further;
// typed characters are converted into the document's code page (UTF-8 takes
// every character as it is); a key with Alt never types and goes on to the
// window (its menus); every key and left click posts updatePosition; a right
// click asks for the context menu without moving the caret.
class EditorControl : public QWidget {
    Q_OBJECT
public:
    explicit EditorControl(QWidget *parent = nullptr);
    ~EditorControl() override;

    // Which view holds the document: the rich one for RichText documents.
    bool IsRich() const { return rich_; }
    void SetRich(bool rich);

    // The active view and what other parts of the program work with. The
    // rich document is replaced by every rich load: ask for it when needed.
    QAbstractScrollArea *View() const;
    QWidget *Viewport() const;
    QTextDocument *Document() const;
    QTextCursor TextCursor() const;
    void SetTextCursor(const QTextCursor &cursor);
    QRect CursorRect(const QTextCursor &cursor) const;
    void EnsureCursorVisible();
    bool IsReadOnly() const;
    void SetReadOnly(bool readOnly);
    QList<QTextEdit::ExtraSelection> ExtraSelections() const;
    void SetExtraSelections(const QList<QTextEdit::ExtraSelection> &selections);
    bool IsModified() const;
    void SetModified(bool modified);
    bool OverwriteMode() const { return overwrite_; }
    void SetOverwriteMode(bool on);
    bool WordWrap() const;
    void SetWordWrap(bool wrap);
    void ClearUndoHistory();

    // The plain document. Bytes are shown through the table of display; the
    // table can change without a byte of the document changing.
    Encoding DisplayEncoding() const { return display_; }
    void SetDisplayEncoding(Encoding display);
    // Replaces the document (no undo, not modified), shown through display.
    void SetPlainBytes(QByteArrayView bytes, Encoding display);
    // The document's bytes now. after receives the line-end record of those
    // bytes; give it to SetLineEnds once they are safely written.
    QByteArray PlainBytes(LineEnds *after = nullptr) const;
    void SetLineEnds(LineEnds ends) { lineEnds_ = std::move(ends); }
    // A plain document put together piece by piece (PlainFileLoader): it is
    // shown as it grows, read-only, in a document of its own; ending it kept
    // makes it the document (no undo, not modified), ending it given up
    // brings back the one before as it was, caret, history and all.
    void BeginPlainLoad();
    // Puts in text up to its maxBreaks-th line break; returns how much went in.
    qsizetype AppendPlainLoad(QStringView text, qsizetype maxBreaks);
    void EndPlainLoad(bool keep, Encoding display = Win1251, bool byteOrderMark = false, LineEnds ends = {});
    // Replaces the plain document by bytes, shown through display from then
    // on, as one step of the undo history; the document is modified. Only
    // the characters that differ are replaced. The display table, the
    // byte-order mark and the line-end record go back and forth with the
    // step; switched(false) is called after it is undone and switched(true)
    // after it is redone, so that the code page can follow.
    void ReplacePlainBytes(QByteArrayView bytes, Encoding display, std::function<void(bool)> switched = {});
    QByteArray SelectedBytes() const;
    void ReplaceSelection(QByteArrayView bytes);

    // The rich document, replaced as a whole (the old one is dropped). A
    // large one is shown by a view of its own (see IsLargeRichDocument).
    void SetRichDocument(QTextDocument *document);
    bool IsLargeRich() const { return rich_ && large_; }
    // The alignment of the selected paragraphs of a rich document (the large
    // view keeps it for the file without showing it).
    void SetAlignment(Qt::Alignment alignment);

    void SetDisplayFont(const QFont &font, const QColor &text);
    void SetBackground(const QColor &colour);

    // The document's own code page, in which clipboard text is converted; the
    // display table (DisplayEncoding) may differ from it.
    void SetCodePage(Encoding e) { codePage_ = e; }
    Encoding CodePage() const { return codePage_; }
    // Locked while a reading holds the text: nothing is pasted.
    void SetLocked(bool locked) { locked_ = locked; }
    bool IsLocked() const { return locked_; }
    // The most characters the document may grow to; 0 or less: no limit.
    void SetTextLimit(qint64 limit) { textLimit_ = limit; }
    qint64 TextLimit() const { return textLimit_; }

    // Keys mapped to a command (not None) while the editor has the focus.
    void SetAcceleratorLookup(std::function<Command(const QKeyEvent &)> lookup);

    // Editing commands 1, 2, 3, 6, 51.
    void Cut();
    void Copy();
    void Paste();
    void Delete();
    void SelectAll();

    // Typing, as if the characters came from the keyboard.
    void TypeText(const QString &text);
    // The position parts of the status bar are to be refreshed (posted
    // behind the window's repaint, so typed text reaches the screen first).
    void PostUpdatePosition();

signals:
    void commandRequested(Command command);
    void updatePosition();                // posted after every key and left click
    void contextMenuRequested(QPoint globalPos);
    void overwriteModeChanged(bool on);   // Insert flipped the mode
    void modificationChanged(bool modified);
    void displayFontApplied();            // the code-page label and checks follow
    // A typed character went into the document: its byte in the document's
    // code page; Enter as CR.
    void characterTyped(char c);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    friend class PlainView;
    bool HandleKey(QKeyEvent *event);
    void TypeCharacter(QStringView ch);
    QString TypedDisplay(QStringView ch) const;
    QByteArrayView TakeByteOrderMark(QByteArrayView bytes);
    QString EditorText(QByteArrayView bytes, LineEnds &ends) const;
    void ConnectDocument();
    QString DisplayText(QByteArrayView bytes) const;
    QString ClipboardTextOfSelection() const;
    void PasteText(const QString &text);
    bool Fits(qsizetype added) const;
    bool IsView(const QObject *watched) const;
    bool IsViewport(const QObject *watched) const;
    // Calls f with the view that holds the document, as its own type.
    template <typename F> decltype(auto) OnView(F &&f) const;

    QStackedLayout *stack_ = nullptr;
    PlainView *plain_ = nullptr;
    QTextEdit *richView_ = nullptr;
    QPlainTextEdit *largeView_ = nullptr;
    bool rich_ = false;
    bool large_ = false; // the rich document is in the large view
    bool overwrite_ = false;
    Encoding display_ = Win1251;
    Encoding codePage_ = Win1251;
    bool byteOrderMark_ = false;   // a UTF-8 document's leading mark, not shown
    bool locked_ = false;
    bool positionPosted_ = false;
    qint64 textLimit_ = 0;
    LineEnds lineEnds_;
    std::function<Command(const QKeyEvent &)> lookup_;
    QMetaObject::Connection modifiedConnection_;
    struct PlainLoad;
    std::unique_ptr<PlainLoad> load_;   // while a plain document is being put together
};
