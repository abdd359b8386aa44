#include "dialogs/FindDialog.h"
#include "dialogs/FindHistory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QComboBox *HistoryBox(QWidget *parent, const QString &name, const QStringList &history)
{
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);   // the history is kept when a button is pressed
    box->setDuplicatesEnabled(false);
    box->lineEdit()->setMaxLength(FindTextLength);
    // What the user types is searched for as typed, not filled out to the
    // history entry it begins.
    box->setCompleter(nullptr);
    box->addItems(history);
    box->setCurrentIndex(-1);
    box->setAccessibleName(name);
    box->lineEdit()->setAccessibleName(name);
    return box;
}

QCheckBox *Option(QWidget *parent, const QString &text, bool checked)
{
    auto *box = new QCheckBox(text, parent);
    box->setChecked(checked);
    box->setAccessibleName(text);
    return box;
}

QPushButton *Button(QWidget *parent, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setAccessibleName(text);
    return button;
}

} // namespace

FindDialog::FindDialog(QWidget *parent, bool replaceMode, const FindFlags &flags, const QString &wordAtCaret)
    : QDialog(parent), replaceMode_(replaceMode)
{
    setWindowTitle(replaceMode ? QStringLiteral("Поиск и замена текста...") : QStringLiteral("Поиск текста..."));
    setModal(false);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *searchLabel = new QLabel(QStringLiteral("Найти:"), this);
    searchBox_ = HistoryBox(this, searchLabel->text(), ReadFindHistory(FindHistoryPrefix));
    searchLabel->setBuddy(searchBox_);
    if (!wordAtCaret.isEmpty()) {
        const int old = searchBox_->findText(wordAtCaret, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (old >= 0)
            searchBox_->removeItem(old);
        searchBox_->insertItem(0, wordAtCaret);
        searchBox_->setCurrentIndex(0);
    }
    replaceLabel_ = new QLabel(QStringLiteral("Заменить на:"), this);
    replaceBox_ = HistoryBox(this, replaceLabel_->text(), ReadFindHistory(ReplaceHistoryPrefix));
    replaceLabel_->setBuddy(replaceBox_);
    if (replaceBox_->count() > 0)
        replaceBox_->setCurrentIndex(0);

    wholeWord_ = Option(this, QStringLiteral("Слово целиком"), flags.FindWholeWord);
    matchCase_ = Option(this, QStringLiteral("С учетом регистра"), flags.FindMatchCase);
    wholeText_ = Option(this, QStringLiteral("По всему тексту"), flags.FindWholeText);
    up_ = Option(this, QStringLiteral("Вверх"), flags.FindUp);
    auto *frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);   // etched
    auto *options = new QGridLayout(frame);
    options->addWidget(wholeWord_, 0, 0);
    options->addWidget(matchCase_, 1, 0);
    options->addWidget(wholeText_, 0, 1);
    options->addWidget(up_, 1, 1);

    findNext_ = Button(this, QStringLiteral("Найти далее"));
    findNext_->setDefault(true);
    replaceOrCancel_ = Button(this, replaceMode ? QStringLiteral("Заменить") : QStringLiteral("Отмена"));
    replaceAll_ = Button(this, QStringLiteral("Заменить все"));
    cancel_ = Button(this, QStringLiteral("Отмена"));

    auto *fields = new QGridLayout;
    fields->addWidget(searchLabel, 0, 0);
    fields->addWidget(searchBox_, 0, 1);
    fields->addWidget(replaceLabel_, 1, 0);
    fields->addWidget(replaceBox_, 1, 1);
    fields->setColumnStretch(1, 1);
    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(frame);
    left->addStretch();
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {findNext_, replaceOrCancel_, replaceAll_, cancel_})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *all = new QHBoxLayout(this);
    all->addLayout(left, 1);
    all->addLayout(buttons);
    all->setSizeConstraint(QLayout::SetFixedSize);

    replaceLabel_->setVisible(replaceMode);
    replaceBox_->setVisible(replaceMode);
    replaceAll_->setVisible(replaceMode);
    cancel_->setVisible(replaceMode);

    setTabOrder(searchBox_, replaceBox_);
    setTabOrder(replaceBox_, wholeWord_);
    setTabOrder(wholeWord_, matchCase_);
    setTabOrder(matchCase_, wholeText_);
    setTabOrder(wholeText_, up_);
    setTabOrder(up_, findNext_);
    setTabOrder(findNext_, replaceOrCancel_);
    setTabOrder(replaceOrCancel_, replaceAll_);
    setTabOrder(replaceAll_, cancel_);

    connect(findNext_, &QPushButton::clicked, this, [this] { Choose(Action::FindNext); });
    connect(replaceOrCancel_, &QPushButton::clicked, this, [this] {
        if (replaceMode_)
            Choose(Action::Replace);
        else
            reject();
    });
    connect(replaceAll_, &QPushButton::clicked, this, [this] { Choose(Action::ReplaceAll); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    adjustSize();
    searchBox_->setFocus();
    searchBox_->lineEdit()->selectAll();
}

void FindDialog::Choose(Action action)
{
    action_ = action;
    accept();
}

FindFlags FindDialog::Flags() const
{
    FindFlags f;
    f.FindWholeWord = wholeWord_->isChecked();
    f.FindMatchCase = matchCase_->isChecked();
    f.FindUp = up_->isChecked();
    f.FindWholeText = wholeText_->isChecked();
    return f;
}

QString FindDialog::SearchText() const { return searchBox_->currentText().left(FindTextLength); }

QString FindDialog::ReplaceText() const { return replaceBox_->currentText().left(FindTextLength); }

void FindDialog::CentreOver(const QWidget *window)
{
    if (!window)
        return;
    ensurePolished();   // the size it is shown with
    adjustSize();
    // Until it is shown the dialog has no frame yet: it gets one like the window's.
    const QRect outer = window->frameGeometry();
    const QSize own = isVisible() ? frameGeometry().size() : size() + (outer.size() - window->size());
    move(outer.x() + (outer.width() - own.width()) / 2, outer.y() + (outer.height() - own.height()) / 2);
}
