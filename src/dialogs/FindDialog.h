#pragma once
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// The four check boxes of the find dialog.
struct FindFlags {
    bool FindWholeWord = false;   // "Слово целиком"
    bool FindMatchCase = false;   // "С учетом регистра"
    bool FindUp = false;          // "Вверх"
    bool FindWholeText = false;   // "По всему тексту"
};

// "Поиск текста..." and, in replace mode, "Поиск и замена текста...". It does
// not search itself: an action button closes it as accepted, with the button
// in ChosenAction() and the texts and boxes as they were then; "Отмена" and
// Esc close it as rejected. The search box starts with the history and, when
// given, the word at the caret, selected; the replacement box with its
// history, the most recent replacement selected.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    enum class Action { FindNext, Replace, ReplaceAll };

    FindDialog(QWidget *parent, bool replaceMode, const FindFlags &flags, const QString &wordAtCaret);

    bool ReplaceMode() const { return replaceMode_; }
    Action ChosenAction() const { return action_; }
    FindFlags Flags() const;
    QString SearchText() const;    // at most 64 characters
    QString ReplaceText() const;   // at most 64 characters

    // Puts the dialog in the middle of window, keeping its own size.
    void CentreOver(const QWidget *window);

    QComboBox *SearchBox() const { return searchBox_; }
    QComboBox *ReplaceBox() const { return replaceBox_; }
    QCheckBox *WholeWordBox() const { return wholeWord_; }
    QCheckBox *MatchCaseBox() const { return matchCase_; }
    QCheckBox *WholeTextBox() const { return wholeText_; }
    QCheckBox *UpBox() const { return up_; }
    QPushButton *FindNextButton() const { return findNext_; }
    QPushButton *ReplaceOrCancelButton() const { return replaceOrCancel_; }   // button 6
    QPushButton *ReplaceAllButton() const { return replaceAll_; }
    QPushButton *CancelButton() const { return cancel_; }

private:
    void Choose(Action action);

    bool replaceMode_;
    Action action_ = Action::FindNext;
    QComboBox *searchBox_;
    QComboBox *replaceBox_;
    QLabel *replaceLabel_;
    QCheckBox *wholeWord_, *matchCase_, *wholeText_, *up_;
    QPushButton *findNext_, *replaceOrCancel_, *replaceAll_, *cancel_;
};
