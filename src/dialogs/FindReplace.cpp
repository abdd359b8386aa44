#include "dialogs/FindReplace.h"
#include "dialogs/FindHistory.h"
#include "dialogs/GoToLineDialog.h"
#include "editor/EditorControl.h"
#include "editor/MoveToLine.h"
#include "editor/TextReplace.h"
#include "editor/WordAtCaret.h"

#include <QTextCursor>
#include <QTextDocument>

FindReplace::FindReplace(EditorControl &editor, QWidget *parent, std::function<Encoding()> documentEncoding,
                         std::function<void(const QString &)> activityText)
    : editor_(editor), parent_(parent), documentEncoding_(std::move(documentEncoding)),
      activityText_(std::move(activityText))
{
}

FindReplace::~FindReplace() { delete dialog_.data(); }

SearchTarget FindReplace::Target() const
{
    SearchTarget t;
    t.rich = editor_.IsRich();
    t.document = documentEncoding_ ? documentEncoding_() : Win1251;
    t.display = editor_.DisplayEncoding();
    return t;
}

TextSearch FindReplace::MakeSearch(const QString &text) const
{
    SearchOptions o;
    o.wholeWord = flags_.FindWholeWord;
    o.matchCase = flags_.FindMatchCase;
    return TextSearch(text, Target(), o);
}

void FindReplace::RunFindDialog(bool replace)
{
    if (FindDialogOpen())
        return;
    // The word at the caret, as the user would type it.
    const QTextCursor cursor = editor_.TextCursor();
    QString word;
    for (QChar c : TextSearch::FromDocumentCharacters(WordAtCaret(*editor_.Document(), cursor.selectionStart()),
                                                     Target()))
        if (c.unicode() > 0x20)
            word.append(c);
    auto *dialog = new FindDialog(parent_, replace, flags_, word);
    dialog_ = dialog;
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) { DialogClosed(dialog, result); });
    dialog->CentreOver(parent_ ? parent_->window() : nullptr);
    dialog->show();
}

void FindReplace::DialogClosed(FindDialog *dialog, int result)
{
    dialog_.clear();
    dialog->deleteLater();
    if (result != QDialog::Accepted)
        return;   // the options stay as they were
    flags_ = dialog->Flags();
    replaceAll_ = dialog->ChosenAction() == FindDialog::Action::ReplaceAll;
    searchText_ = dialog->SearchText();
    RememberFindText(FindHistoryPrefix, searchText_);
    if (dialog->ReplaceMode()) {
        replaceText_ = dialog->ReplaceText();
        RememberFindText(ReplaceHistoryPrefix, replaceText_);
    }
    switch (dialog->ChosenAction()) {
    case FindDialog::Action::FindNext: {
        const QTextCursor c = editor_.TextCursor();
        const int length = editor_.Document()->characterCount() - 1;
        const int start = flags_.FindWholeText ? (flags_.FindUp ? length : 0) : c.selectionStart();
        // Nothing to find: the selection collapses where the search would start.
        if (searchText_.isEmpty())
            Collapse(start);
        else
            SearchFrom(start);
        break;
    }
    case FindDialog::Action::Replace:
        if (!searchText_.isEmpty())
            ReplaceSelectedMatch();
        break;
    case FindDialog::Action::ReplaceAll:
        if (!searchText_.isEmpty())
            ReplaceEveryMatch();
        break;
    }
}

int FindReplace::FindText(int start, int end) const
{
    return Find(MakeSearch(searchText_), start, end);
}

int FindReplace::Find(const TextSearch &search, int start, int end) const
{
    const QTextDocument &document = *editor_.Document();
    return flags_.FindUp ? search.FindBackward(document, start, end) : search.FindForward(document, start, end);
}

void FindReplace::SearchFrom(int position)
{
    const TextSearch search = MakeSearch(searchText_);
    const int length = editor_.Document()->characterCount() - 1;
    const int p = flags_.FindUp ? Find(search, 0, position) : Find(search, position, length);
    if (p >= 0)
        Select(p, search.Length());
    else
        Collapse(position);
}

void FindReplace::FindNext()
{
    if (searchText_.isEmpty())
        return;
    const QTextCursor c = editor_.TextCursor();
    SearchFrom(flags_.FindUp ? c.selectionStart() : c.selectionEnd());
}

void FindReplace::Select(int match, int length)
{
    // Given from its end to its start: the caret stands at the match's start.
    QTextCursor c(editor_.Document());
    c.setPosition(match + length);
    c.setPosition(match, QTextCursor::KeepAnchor);
    editor_.SetTextCursor(c);
    editor_.EnsureCursorVisible();
}

void FindReplace::Collapse(int position)
{
    QTextCursor c(editor_.Document());
    c.setPosition(position);
    editor_.SetTextCursor(c);
    editor_.EnsureCursorVisible();
}

void FindReplace::ReplaceSelectedMatch()
{
    QTextCursor c = editor_.TextCursor();
    const int start = c.selectionStart();
    const int length = editor_.Document()->characterCount() - 1;
    const TextSearch search = MakeSearch(searchText_);
    const QString replacement = TextSearch::ToDocumentCharacters(replaceText_, Target());
    if (editor_.IsReadOnly() || !search.IsMatchAt(*editor_.Document(), start, c.selectionEnd() - start)) {
        SearchFrom(flags_.FindWholeText ? (flags_.FindUp ? length : 0) : start);
        return;
    }
    // As with typing, a text that would outgrow the limit is left as it is.
    const qint64 limit = editor_.TextLimit();
    if (limit > 0 && length - (c.selectionEnd() - start) + replacement.size() > limit)
        return;
    c.beginEditBlock();
    c.insertText(replacement);
    c.endEditBlock();
    editor_.SetTextCursor(c);
    editor_.PostUpdatePosition();
    // On past what was put in, whatever "По всему тексту" says: a replacement
    // that holds the search text is not found again.
    SearchFrom(flags_.FindUp ? start : start + int(replacement.size()));
}

void FindReplace::ReplaceEveryMatch()
{
    if (editor_.IsReadOnly())
        return;
    const int start = flags_.FindWholeText ? 0 : editor_.TextCursor().selectionStart();
    const ReplaceAllResult done = ReplaceAll(*editor_.Document(), MakeSearch(searchText_), start,
                                             TextSearch::ToDocumentCharacters(replaceText_, Target()),
                                             editor_.TextLimit());
    Collapse(done.count > 0 ? done.end : start);
    editor_.PostUpdatePosition();
    if (activityText_)
        activityText_(QStringLiteral("Заменено: %1").arg(done.count));
}

void FindReplace::GoToLine()
{
    GoToLineDialog dialog(parent_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::optional<int> line = dialog.LineNumber();
    if (line && *line > 0)
        MoveToLine(editor_, *line);
}
