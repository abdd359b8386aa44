#pragma once
#include "dialogs/FindDialog.h"
#include "core/Encoding.h"
#include "editor/TextSearch.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class EditorControl;
class QWidget;

// Find, replace and go to line over the editor. The find state lives for the
// run and is never stored: the options, the search text and the replacement,
// as the find dialog was last closed with an action button. The texts are
// kept as typed and turned into the document's characters at each search, so
// that they still mean the same letters after the code page changes.
class FindReplace : public QObject {
    Q_OBJECT
public:
    // parent: the main window, over which the dialogs are centred.
    // documentEncoding: the code page of a plain document's bytes.
    // activityText: shown in the status bar's activity part.
    FindReplace(EditorControl &editor, QWidget *parent, std::function<Encoding()> documentEncoding,
                std::function<void(const QString &)> activityText);
    ~FindReplace() override;

    // Commands 13 (find) and 14 (replace): shows the dialog, without blocking
    // the main window; while one is up, another request does nothing.
    void RunFindDialog(bool replace);
    // Command 26: the last search again, from the end of the selection (from
    // its start upwards); nothing before the first search.
    void FindNext();
    // The first match in [start, end) with the current options and text (the
    // last one with "Вверх"), or -1.
    int FindText(int start, int end) const;
    // Command 63: "Переход на строку...", modal.
    void GoToLine();

    bool FindDialogOpen() const { return !dialog_.isNull(); }
    FindDialog *OpenFindDialog() const { return dialog_; }

    const FindFlags &Flags() const { return flags_; }
    bool FindReplaceAll() const { return replaceAll_; }
    const QString &SearchText() const { return searchText_; }
    const QString &ReplaceText() const { return replaceText_; }

private:
    SearchTarget Target() const;
    TextSearch MakeSearch(const QString &text) const;
    int Find(const TextSearch &search, int start, int end) const;
    void DialogClosed(FindDialog *dialog, int result);
    // Searches from position: forward to the end, or upwards to the start.
    void SearchFrom(int position);
    void Select(int match, int length);
    void Collapse(int position);
    void ReplaceSelectedMatch();
    void ReplaceEveryMatch();

    EditorControl &editor_;
    QWidget *parent_;
    std::function<Encoding()> documentEncoding_;
    std::function<void(const QString &)> activityText_;
    QPointer<FindDialog> dialog_;

    FindFlags flags_;
    bool replaceAll_ = false;
    QString searchText_;
    QString replaceText_;
};
