#include "dialogs/GoToLineDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <limits>

GoToLineDialog::GoToLineDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Переход на строку..."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *label = new QLabel(QStringLiteral("Перейти на строку"), this);
    box_ = new QLineEdit(this);
    box_->setMaxLength(30);
    box_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box_));
    box_->setAccessibleName(label->text());
    label->setBuddy(box_);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    ok->setAccessibleName(ok->text());
    cancel->setAccessibleName(cancel->text());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(box_, 1);
    auto *all = new QVBoxLayout(this);
    all->addLayout(row);
    all->addWidget(buttons);
    all->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    box_->setFocus();
}

std::optional<int> GoToLineDialog::LineNumber() const { return ParseLineNumber(box_->text()); }

std::optional<int> GoToLineDialog::ParseLineNumber(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : std::numeric_limits<int>::max();
}
