#include "editor/EditorControl.h"
#include "encodings/SpokenText.h"
#include "editor/DocumentAppend.h"
#include "editor/EditorLines.h"
#include "editor/LargeRichDocument.h"
#include "editor/LargeRichView.h"
#include "editor/PlainView.h"
#include "editor/RichView.h"
#include "encodings/CodePageClipboard.h"
#include "encodings/CodePages.h"
#include "encodings/Utf8Display.h"

#include <QAbstractUndoItem>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// A step of the text's undo history that is not text.
class UndoStep : public QAbstractUndoItem {
public:
    UndoStep(std::function<void()> undo, std::function<void()> redo) : undo_(std::move(undo)), redo_(std::move(redo)) {}
    void undo() override { undo_(); }
    void redo() override { redo_(); }

private:
    std::function<void()> undo_, redo_;
};

// An empty plain document as the view shows one; like model, when given.
QTextDocument *NewPlainDocument(QObject *owner, const QTextDocument *model)
{
    auto *doc = new QTextDocument(owner);
    doc->setDocumentLayout(new QPlainTextDocumentLayout(doc));
    if (model) {
        doc->setDefaultFont(model->defaultFont());
        doc->setDefaultTextOption(model->defaultTextOption());
        doc->setDocumentMargin(model->documentMargin());
    }
    return doc;
}

bool IsTypable(QChar c)
{
    return c == QLatin1Char('\t')
           || (c.unicode() >= 0x20 && c.unicode() != 0x7F && c.category() != QChar::Other_Control);
}

} // namespace

EditorControl::EditorControl(QWidget *parent) : QWidget(parent)
{
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    plain_ = new PlainView(this);
    richView_ = new RichView(this);
    richView_->setAcceptRichText(true);
    largeView_ = new LargeRichView(this);
    for (QAbstractScrollArea *view : {static_cast<QAbstractScrollArea *>(plain_),
                                      static_cast<QAbstractScrollArea *>(richView_),
                                      static_cast<QAbstractScrollArea *>(largeView_)}) {
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        view->setAcceptDrops(false);
        view->viewport()->setAcceptDrops(false);
        view->setFrameShape(QFrame::StyledPanel);
        stack_->addWidget(view);
    }
    // The plain view's document is this control's own, so that one can be
    // put together beside it and either kept or dropped (BeginPlainLoad).
    plain_->setDocument(NewPlainDocument(this, nullptr));
    plain_->setTabChangesFocus(false);
    plain_->setLineWrapMode(QPlainTextEdit::NoWrap);
    richView_->setLineWrapMode(QTextEdit::NoWrap);
    largeView_->setLineWrapMode(QPlainTextEdit::NoWrap);
    SetRich(false);
}

EditorControl::~EditorControl() = default;

template <typename F> decltype(auto) EditorControl::OnView(F &&f) const
{
    if (!rich_)
        return f(static_cast<QPlainTextEdit *>(plain_));
    if (large_)
        return f(largeView_);
    return f(richView_);
}

bool EditorControl::IsView(const QObject *watched) const
{
    return watched == plain_ || watched == richView_ || watched == largeView_;
}

bool EditorControl::IsViewport(const QObject *watched) const
{
    return watched == plain_->viewport() || watched == richView_->viewport() || watched == largeView_->viewport();
}

void EditorControl::SetRich(bool rich)
{
    const bool hadFocus = View()->hasFocus();
    rich_ = rich;
    stack_->setCurrentWidget(View());
    setFocusProxy(View());
    ConnectDocument();
    if (hadFocus)
        View()->setFocus();
}

void EditorControl::ConnectDocument()
{
    disconnect(modifiedConnection_);
    modifiedConnection_ = connect(Document(), &QTextDocument::modificationChanged, this,
                                  &EditorControl::modificationChanged);
    // Another document is shown: the status bar's figures are its own now.
    PostUpdatePosition();
}

QAbstractScrollArea *EditorControl::View() const
{
    if (rich_)
        return large_ ? static_cast<QAbstractScrollArea *>(largeView_) : richView_;
    return plain_;
}

QWidget *EditorControl::Viewport() const { return View()->viewport(); }

QTextDocument *EditorControl::Document() const
{
    return OnView([](auto *view) { return view->document(); });
}

QTextCursor EditorControl::TextCursor() const
{
    return OnView([](auto *view) { return view->textCursor(); });
}

void EditorControl::SetTextCursor(const QTextCursor &cursor)
{
    OnView([&](auto *view) { view->setTextCursor(cursor); });
}

QRect EditorControl::CursorRect(const QTextCursor &cursor) const
{
    return OnView([&](auto *view) { return view->cursorRect(cursor); });
}

void EditorControl::EnsureCursorVisible()
{
    OnView([](auto *view) { view->ensureCursorVisible(); });
}

bool EditorControl::IsReadOnly() const
{
    return OnView([](auto *view) { return view->isReadOnly(); });
}

void EditorControl::SetReadOnly(bool readOnly)
{
    plain_->setReadOnly(readOnly);
    richView_->setReadOnly(readOnly);
    largeView_->setReadOnly(readOnly);
}

QList<QTextEdit::ExtraSelection> EditorControl::ExtraSelections() const
{
    return OnView([](auto *view) { return view->extraSelections(); });
}

void EditorControl::SetExtraSelections(const QList<QTextEdit::ExtraSelection> &selections)
{
    OnView([&](auto *view) { view->setExtraSelections(selections); });
}

bool EditorControl::IsModified() const { return Document()->isModified(); }

void EditorControl::SetModified(bool modified) { Document()->setModified(modified); }

void EditorControl::SetOverwriteMode(bool on)
{
    overwrite_ = on;
    plain_->setOverwriteMode(on);
    richView_->setOverwriteMode(on);
    largeView_->setOverwriteMode(on);
}

bool EditorControl::WordWrap() const { return plain_->lineWrapMode() != QPlainTextEdit::NoWrap; }

void EditorControl::SetWordWrap(bool wrap)
{
    plain_->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    richView_->setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    largeView_->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void EditorControl::ClearUndoHistory() { Document()->clearUndoRedoStacks(); }

QString EditorControl::DisplayText(QByteArrayView bytes) const
{
    return ToEditorLines(DecodeForDisplay(bytes, display_));
}

QString EditorControl::EditorText(QByteArrayView bytes, LineEnds &ends) const
{
    QString text = DecodeForDisplay(bytes, display_);
    if (text.size() == bytes.size()) {
        ends.Record(bytes, text);
    } else {
        // A display that does not give one character per byte: the line ends
        // come from the bytes, the editor's lines from the characters.
        ends.Record(bytes);
        text = ToEditorLines(std::move(text));
    }
    return text;
}

void EditorControl::SetPlainBytes(QByteArrayView bytes, Encoding display)
{
    display_ = display;
    bytes = TakeByteOrderMark(bytes);
    const QString text = EditorText(bytes, lineEnds_);
    const bool wasReadOnly = plain_->isReadOnly();
    plain_->setReadOnly(false);
    plain_->setPlainText(text);
    plain_->setReadOnly(wasReadOnly);
    plain_->document()->clearUndoRedoStacks();
    plain_->document()->setModified(false);
}

void EditorControl::ReplacePlainBytes(QByteArrayView bytes, Encoding display, std::function<void(bool)> switched)
{
    struct Frame {
        Encoding display;
        bool byteOrderMark;
        LineEnds lineEnds;
    };
    const Frame before{display_, byteOrderMark_, lineEnds_};
    display_ = display;
    bytes = TakeByteOrderMark(bytes);
    LineEnds ends;
    QString text = EditorText(bytes, ends);
    lineEnds_ = std::move(ends);
    const Frame after{display_, byteOrderMark_, lineEnds_};
    auto show = [this, switched](const Frame &f, bool redone) {
        display_ = f.display;
        byteOrderMark_ = f.byteOrderMark;
        lineEnds_ = f.lineEnds;
        if (switched)
            switched(redone);
    };

    // The text document holds its breaks as U+2029.
    text.replace(QLatin1Char('\n'), QChar::ParagraphSeparator);
    QTextDocument *doc = plain_->document();
    const QString old = doc->toRawText();
    const qsizetype shorter = qMin(old.size(), text.size());
    qsizetype head = 0;
    while (head < shorter && old[head] == text[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && old[old.size() - 1 - tail] == text[text.size() - 1 - tail])
        ++tail;
    // Never between the halves of a surrogate pair.
    if (head > 0 && old[head - 1].isHighSurrogate())
        --head;
    if (tail > 0 && old[old.size() - tail].isLowSurrogate() && old.size() - tail > 0
        && old[old.size() - tail - 1].isHighSurrogate())
        --tail;

    const bool wasReadOnly = plain_->isReadOnly();
    plain_->setReadOnly(false);
    QTextCursor c(doc);
    c.beginEditBlock();
    doc->appendUndoItem(new UndoStep([show, before] { show(before, false); }, [show, after] { show(after, true); }));
    c.setPosition(int(head));
    c.setPosition(int(old.size() - tail), QTextCursor::KeepAnchor);
    c.insertText(text.mid(head, text.size() - head - tail));
    c.endEditBlock();
    plain_->setReadOnly(wasReadOnly);
    doc->setModified(true);
}

struct EditorControl::PlainLoad {
    QTextDocument *previous = nullptr;
    int anchor = 0, position = 0, vscroll = 0, hscroll = 0;
    bool readOnly = false;
    QList<QTextEdit::ExtraSelection> selections;
};

void EditorControl::BeginPlainLoad()
{
    auto load = std::make_unique<PlainLoad>();
    load->previous = plain_->document();
    const QTextCursor c = plain_->textCursor();
    load->anchor = c.anchor();
    load->position = c.position();
    load->vscroll = plain_->verticalScrollBar()->value();
    load->hscroll = plain_->horizontalScrollBar()->value();
    load->readOnly = plain_->isReadOnly();
    load->selections = plain_->extraSelections();
    plain_->setExtraSelections({});
    QTextDocument *doc = NewPlainDocument(this, load->previous);
    doc->setUndoRedoEnabled(false);
    // Attached while empty: a full document given to the view would be laid
    // out again line by line.
    plain_->setDocument(doc);
    plain_->setReadOnly(true);
    // Otherwise each piece's growth lays the last screenful of lines out to
    // find how far the view may scroll (some 40 lines each time, 65 ms in
    // a 50 MB open); meanwhile the scroll bar counts every line.
    plain_->setCenterOnScroll(true);
    load_ = std::move(load);
}

qsizetype EditorControl::AppendPlainLoad(QStringView text, qsizetype maxBreaks)
{
    return AppendEditorLines(*plain_->document(), text, maxBreaks);
}

void EditorControl::EndPlainLoad(bool keep, Encoding display, bool byteOrderMark, LineEnds ends)
{
    const std::unique_ptr<PlainLoad> load = std::move(load_);
    QTextDocument *built = plain_->document();
    // The scroll range as it is for a whole document, before any scroll
    // position is given back.
    plain_->setCenterOnScroll(false);
    if (keep) {
        display_ = display;
        byteOrderMark_ = byteOrderMark;
        lineEnds_ = std::move(ends);
        built->setUndoRedoEnabled(true);
        built->clearUndoRedoStacks();
        built->setModified(false);
        delete load->previous;
        if (!rich_)
            ConnectDocument();
    } else {
        plain_->setDocument(load->previous);
        QTextCursor c(load->previous);
        c.setPosition(load->anchor);
        c.setPosition(load->position, QTextCursor::KeepAnchor);
        plain_->setTextCursor(c);
        plain_->verticalScrollBar()->setValue(load->vscroll);
        plain_->horizontalScrollBar()->setValue(load->hscroll);
        plain_->setExtraSelections(load->selections);
        delete built;
    }
    plain_->setReadOnly(load->readOnly);
}

QByteArrayView EditorControl::TakeByteOrderMark(QByteArrayView bytes)
{
    // The mark of a UTF-8 document is kept aside: shown, it would be a
    // character the caret could go before.
    byteOrderMark_ = display_ == Utf8 && StartsWithUtf8ByteOrderMark(bytes);
    return byteOrderMark_ ? bytes.sliced(Utf8ByteOrderMark.size()) : bytes;
}

QByteArray EditorControl::PlainBytes(LineEnds *after) const
{
    QByteArray lines;
    std::vector<qsizetype> starts;
    const QTextDocument *doc = plain_->document();
    starts.reserve(size_t(doc->blockCount()));
    lines.reserve(doc->characterCount());
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        starts.push_back(lines.size());
        lines.append(EncodeForDisplay(b.text(), display_));
    }
    QByteArray bytes = lineEnds_.Join(lines, starts, after);
    if (byteOrderMark_)
        bytes.prepend(Utf8ByteOrderMark);
    return bytes;
}

void EditorControl::SetDisplayEncoding(Encoding display)
{
    if (display == display_)
        return;
    // The bytes stay; only the characters that show them change.
    QTextDocument *doc = plain_->document();
    QByteArray bytes;
    bytes.reserve(doc->characterCount());
    if (byteOrderMark_)
        bytes.append(Utf8ByteOrderMark);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b != doc->begin())
            bytes.append('\n');
        bytes.append(EncodeForDisplay(b.text(), display_));
    }
    display_ = display;
    const QTextCursor old = plain_->textCursor();
    const int anchor = old.anchor(), position = old.position();
    const int vscroll = plain_->verticalScrollBar()->value();
    const int hscroll = plain_->horizontalScrollBar()->value();
    const bool modified = doc->isModified();
    const bool wasReadOnly = plain_->isReadOnly();
    plain_->setReadOnly(false);
    plain_->setPlainText(DecodeForDisplay(TakeByteOrderMark(bytes), display_));
    plain_->setReadOnly(wasReadOnly);
    QTextCursor c(doc);
    c.setPosition(qMin(anchor, doc->characterCount() - 1));
    c.setPosition(qMin(position, doc->characterCount() - 1), QTextCursor::KeepAnchor);
    plain_->setTextCursor(c);
    plain_->verticalScrollBar()->setValue(vscroll);
    plain_->horizontalScrollBar()->setValue(hscroll);
    doc->clearUndoRedoStacks();
    doc->setModified(modified);
}

QByteArray EditorControl::SelectedBytes() const
{
    const QString text = plain_->textCursor().selectedText();
    const QByteArrayView end = LineEnds::EndBytes(lineEnds_.Dominant());
    QByteArray out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype brk = text.indexOf(QChar::ParagraphSeparator, from);
        out.append(EncodeForDisplay(QStringView(text).sliced(from, (brk < 0 ? text.size() : brk) - from),
                                    display_));
        if (brk < 0)
            break;
        out.append(end);
        from = brk + 1;
    }
    return out;
}

void EditorControl::ReplaceSelection(QByteArrayView bytes)
{
    QTextCursor c = TextCursor();
    c.insertText(DisplayText(bytes));
    SetTextCursor(c);
}

void EditorControl::SetRichDocument(QTextDocument *document)
{
    const bool hadFocus = View()->hasFocus();
    // The views delete the documents they made themselves; the ones handed
    // in here are this control's to drop.
    QTextDocument *old = large_ ? largeView_->document() : richView_->document();
    if (old == document || old->parent() != this)
        old = nullptr;
    large_ = IsLargeRichDocument(*document);
    document->setParent(this);
    // The view left gets an empty document of its own, so none keeps the old one.
    if (large_) {
        document->setDocumentLayout(new QPlainTextDocumentLayout(document));
        largeView_->setDocument(document);
        richView_->setDocument(nullptr);
    } else {
        richView_->setDocument(document);
        largeView_->setDocument(nullptr);
    }
    if (old)
        old->deleteLater();
    document->clearUndoRedoStacks();
    document->setModified(false);
    if (rich_) {
        stack_->setCurrentWidget(View());
        setFocusProxy(View());
        ConnectDocument();
        if (hadFocus)
            View()->setFocus();
    }
}

void EditorControl::SetAlignment(Qt::Alignment alignment)
{
    if (!rich_ || IsReadOnly())
        return;
    if (!large_) {
        richView_->setAlignment(alignment);
        return;
    }
    QTextBlockFormat f;
    f.setAlignment(alignment);
    QTextCursor c = largeView_->textCursor();
    c.mergeBlockFormat(f);
    largeView_->setTextCursor(c);
}

void EditorControl::SetDisplayFont(const QFont &font, const QColor &text)
{
    plain_->setFont(font);
    // The document lays every line out anew on any call, also with the font
    // it has (a 50 MB file's open then waited 15-20 ms for nothing).
    if (plain_->document()->defaultFont() != font)
        plain_->document()->setDefaultFont(font);
    QPalette p = plain_->palette();
    p.setColor(QPalette::Text, text);
    plain_->setPalette(p);
}

void EditorControl::SetBackground(const QColor &colour)
{
    for (QAbstractScrollArea *view : {static_cast<QAbstractScrollArea *>(plain_),
                                      static_cast<QAbstractScrollArea *>(richView_),
                                      static_cast<QAbstractScrollArea *>(largeView_)}) {
        QPalette p = view->palette();
        p.setColor(QPalette::Base, colour);
        view->setPalette(p);
    }
}

void EditorControl::SetAcceleratorLookup(std::function<Command(const QKeyEvent &)> lookup)
{
    lookup_ = std::move(lookup);
}

namespace {

QEvent::Type PositionEventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

} // namespace

void EditorControl::PostUpdatePosition()
{
    // Below the priority of the window's repaint, so it comes after the one
    // the key is about to ask for; several keys before it ask for one refresh.
    if (positionPosted_)
        return;
    positionPosted_ = true;
    QCoreApplication::postEvent(this, new QEvent(PositionEventType()), Qt::LowEventPriority - 1);
}

bool EditorControl::event(QEvent *event)
{
    if (event->type() == PositionEventType()) {
        positionPosted_ = false;
        emit updatePosition();
        return true;
    }
    return QWidget::event(event);
}

QString EditorControl::ClipboardTextOfSelection() const
{
    // Other programs get the letters the bytes stand for in the document's
    // code page; line breaks travel as '\n'.
    QByteArray bytes = SelectedBytes();
    if (bytes.isEmpty())
        return {};
    const QByteArrayView end = LineEnds::EndBytes(lineEnds_.Dominant());
    bytes.replace(QByteArray(end.data(), end.size()), QByteArrayLiteral("\n"));
    return ClipboardTextFromDocument(bytes, codePage_);
}

void EditorControl::Copy()
{
    if (rich_) {
        OnView([](auto *view) { view->copy(); });
        return;
    }
    const QString text = ClipboardTextOfSelection();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

bool EditorControl::Fits(qsizetype added) const
{
    // The document never grows past the most a file may have to be opened.
    const QTextCursor c = TextCursor();
    const qint64 after = qint64(Document()->characterCount() - 1) - (c.selectionEnd() - c.selectionStart()) + added;
    return textLimit_ <= 0 || after <= textLimit_;
}

void EditorControl::PasteText(const QString &text)
{
    if (locked_ || IsReadOnly() || rich_)
        return;
    const QByteArray bytes = DocumentBytesFromClipboard(text, codePage_);
    if (!Fits(bytes.size()))
        return;
    ReplaceSelection(bytes);
    plain_->ensureCursorVisible();
    PostUpdatePosition();
}

void EditorControl::Paste()
{
    if (locked_)
        return;
    if (rich_) {
        OnView([](auto *view) { view->paste(); });
        return;
    }
    const QMimeData *offered = QApplication::clipboard()->mimeData();
    if (offered && offered->hasText())
        PasteText(offered->text());
}

void EditorControl::Delete()
{
    if (IsReadOnly())
        return;
    QTextCursor c = TextCursor();
    c.removeSelectedText();
    SetTextCursor(c);
}

void EditorControl::Cut()
{
    Copy();
    Delete();
}

void EditorControl::SelectAll()
{
    OnView([](auto *view) { view->selectAll(); });
}

void EditorControl::TypeText(const QString &text)
{
    // One character at a time, a surrogate pair being one.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        TypeCharacter(QStringView(text).sliced(i, pair ? 2 : 1));
        if (pair)
            ++i;
    }
}

QString EditorControl::TypedDisplay(QStringView ch) const
{
    if (display_ == Utf8 && !rich_) {
        // Stored as the character's own UTF-8 bytes, shown as those are.
        const QChar c = ch[0];
        if (c != QLatin1Char('\t') && (c.unicode() < 0x20 || c.category() == QChar::Other_Control))
            return {};
        return DecodeForDisplay(ch.toUtf8(), Utf8);
    }
    // The keyboard delivers Windows-1251; a character without a form there
    // arrives as "?".
    const QByteArray asWin1251 = UnicodeToWin1251(ch);
    const auto c = static_cast<unsigned char>(asWin1251.isEmpty() ? '?' : asWin1251.at(0));
    if (!(c == '\t' || (c >= 0x20 && c <= 0x7E) || c >= 0x80))
        return {};
    if (rich_)
        return ch.toString();
    const char byte = c > 0x7F ? CharFromWin1251(char(c), codePage_) : char(c);
    return DecodeForDisplay(QByteArrayView(&byte, 1), display_);
}

void EditorControl::TypeCharacter(QStringView ch)
{
    if (IsReadOnly())
        return;
    const QString shown = TypedDisplay(ch);
    if (shown.isEmpty())
        return;
    QTextCursor cur = TextCursor();
    if (cur.hasSelection()) {
        // A line break that ends the selected text survives typing over it.
        const int start = cur.selectionStart(), end = cur.selectionEnd();
        if (end - start >= 2 && Document()->characterAt(end - 1) == QChar::ParagraphSeparator) {
            cur.setPosition(start);
            cur.setPosition(end - 1, QTextCursor::KeepAnchor);
        }
    } else if (overwrite_ && !cur.atBlockEnd()) {
        cur.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    }
    if (!Fits(shown.size()))
        return;
    cur.insertText(shown);
    SetTextCursor(cur);   // brings the caret into view too
    // What was typed, as bytes of the document's code page.
    const QByteArray typed = rich_ ? FromWin1251(SpokenWin1251(shown), codePage_)
                                   : EncodeForDisplay(shown, display_);
    for (char byte : typed)
        emit characterTyped(byte);
}

bool EditorControl::HandleKey(QKeyEvent *event)
{
    if (lookup_) {
        if (const Command command = lookup_(*event); command != Command::None) {
            emit commandRequested(command);
            return true;
        }
    }
    if (event->key() == Qt::Key_Insert && !(event->modifiers() & Qt::ControlModifier)) {
        SetOverwriteMode(!overwrite_);
        emit overwriteModeChanged(overwrite_);
        PostUpdatePosition();
        return true;
    }
    PostUpdatePosition();
    const Qt::KeyboardModifiers mods = event->modifiers();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        if (IsReadOnly())
            return !rich_;
        emit characterTyped('\r');
        if (rich_)
            return false;
        // Every line break is a line of its own, never a break inside a line.
        QTextCursor cur = plain_->textCursor();
        cur.insertBlock();
        plain_->setTextCursor(cur);
        plain_->ensureCursorVisible();
        return true;
    }
    // Backspace is a control character typed, as Tab is: it ends the word
    // being typed (without speaking it), then deletes as usual.
    if (event->key() == Qt::Key_Backspace && !(mods & (Qt::ControlModifier | Qt::AltModifier)))
        emit characterTyped('\b');
    const QString text = event->text();
    if (text.isEmpty() || ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)))
        return false;
    if (mods & Qt::AltModifier) {
        // Alt and a key never type: the window gets it for the menus.
        event->ignore();
        return true;
    }
    for (QChar c : text)
        if (!IsTypable(c))
            return false;
    TypeText(text);
    return true;
}

bool EditorControl::eventFilter(QObject *watched, QEvent *event)
{
    const bool isView = IsView(watched);
    const bool isViewport = IsViewport(watched);
    if (!isView && !isViewport)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        if (isView && lookup_) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (lookup_(*key) != Command::None) {
                key->accept();   // the key comes to us, not to a window shortcut
                return true;
            }
        }
        break;
    case QEvent::KeyPress:
        if (isView)
            return HandleKey(static_cast<QKeyEvent *>(event));
        break;
    case QEvent::InputMethod:
        if (isView) {
            auto *im = static_cast<QInputMethodEvent *>(event);
            if (im->preeditString().isEmpty() && !im->commitString().isEmpty()
                && im->replacementLength() == 0) {
                TypeText(im->commitString());
                PostUpdatePosition();
                return true;
            }
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (isViewport) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::RightButton) {
                if (event->type() == QEvent::MouseButtonPress)
                    emit contextMenuRequested(mouse->globalPosition().toPoint());
                return true;   // the caret stays where it was
            }
            if (mouse->button() == Qt::LeftButton)
                PostUpdatePosition();
        }
        break;
    case QEvent::MouseButtonRelease:
        if (isViewport && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
            return true;
        break;
    case QEvent::ContextMenu:
        if (static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard)
            emit contextMenuRequested(Viewport()->mapToGlobal(CursorRect(TextCursor()).bottomLeft()));
        return true;   // a mouse request was answered on the press
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
