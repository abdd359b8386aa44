#include "dialogs/ToolBarCustomizeDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString SeparatorText = QStringLiteral("Разделитель");

QListWidgetItem *ItemFor(const ToolBarCustomizing &bar, int command)
{
    auto *item = new QListWidgetItem;
    if (command == 0) {
        item->setText(SeparatorText);
    } else {
        item->setIcon(bar.icon(command));
        item->setText(bar.text(command));
    }
    item->setData(Qt::UserRole, command);
    return item;
}

} // namespace

ToolBarCustomizeDialog::ToolBarCustomizeDialog(ToolBarCustomizing bar, QWidget *parent)
    : QDialog(parent), bar_(std::move(bar)), opened_(bar_.buttons())
{
    setWindowTitle(QStringLiteral("Настройка панели инструментов"));
    available_ = new QListWidget(this);
    current_ = new QListWidget(this);
    available_->addItem(ItemFor(bar_, 0));
    available_->setCurrentRow(0);
    for (QListWidget *list : {available_, current_})
        list->setIconSize(QSize(16, 16));

    add_ = new QPushButton(QStringLiteral("&Добавить ->"), this);
    remove_ = new QPushButton(QStringLiteral("<- &Удалить"), this);
    up_ = new QPushButton(QStringLiteral("Вв&ерх"), this);
    down_ = new QPushButton(QStringLiteral("Вн&из"), this);
    auto *reset = new QPushButton(QStringLiteral("&Сброс"), this);
    auto *close = new QPushButton(QStringLiteral("&Закрыть"), this);
    close->setDefault(true);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Имеющиеся кнопки:"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Кнопки панели инструментов:"), this), 0, 2);
    grid->addWidget(available_, 1, 0);
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(add_);
    middle->addWidget(remove_);
    middle->addStretch();
    grid->addLayout(middle, 1, 1);
    grid->addWidget(current_, 1, 2);
    auto *side = new QVBoxLayout;
    side->addWidget(close);
    side->addWidget(reset);
    side->addStretch();
    side->addWidget(up_);
    side->addWidget(down_);
    grid->addLayout(side, 1, 3);

    connect(add_, &QPushButton::clicked, this, &ToolBarCustomizeDialog::AddSelected);
    connect(remove_, &QPushButton::clicked, this, &ToolBarCustomizeDialog::RemoveSelected);
    connect(up_, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(down_, &QPushButton::clicked, this, [this] { MoveSelected(1); });
    connect(reset, &QPushButton::clicked, this, &ToolBarCustomizeDialog::Reset);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(available_, &QListWidget::itemDoubleClicked, this, &ToolBarCustomizeDialog::AddSelected);
    connect(current_, &QListWidget::itemDoubleClicked, this, &ToolBarCustomizeDialog::RemoveSelected);
    connect(current_, &QListWidget::currentRowChanged, this, &ToolBarCustomizeDialog::UpdateButtons);
    Fill(0);
}

void ToolBarCustomizeDialog::Fill(int selectRow)
{
    current_->clear();
    for (int command : bar_.buttons())
        current_->addItem(ItemFor(bar_, command));
    if (current_->count())
        current_->setCurrentRow(std::clamp(selectRow, 0, current_->count() - 1));
    UpdateButtons();
}

void ToolBarCustomizeDialog::UpdateButtons()
{
    const int row = current_->currentRow();
    remove_->setEnabled(row >= 0);
    up_->setEnabled(row > 0);
    down_->setEnabled(row >= 0 && row < current_->count() - 1);
}

void ToolBarCustomizeDialog::Apply(std::vector<int> buttons, int selectRow)
{
    bar_.apply(buttons);
    Fill(selectRow);
}

void ToolBarCustomizeDialog::AddSelected()
{
    // Only a separator is on offer: the bar's buttons are all it has.
    std::vector<int> buttons = bar_.buttons();
    const int at = current_->currentRow() < 0 ? int(buttons.size()) : current_->currentRow();
    buttons.insert(buttons.begin() + at, 0);
    Apply(std::move(buttons), at);
}

void ToolBarCustomizeDialog::RemoveSelected()
{
    const int row = current_->currentRow();
    std::vector<int> buttons = bar_.buttons();
    if (row < 0 || row >= int(buttons.size()))
        return;
    buttons.erase(buttons.begin() + row);
    Apply(std::move(buttons), row);
}

void ToolBarCustomizeDialog::MoveSelected(int delta)
{
    const int row = current_->currentRow();
    std::vector<int> buttons = bar_.buttons();
    const int to = row + delta;
    if (row < 0 || to < 0 || to >= int(buttons.size()))
        return;
    std::swap(buttons[row], buttons[to]);
    Apply(std::move(buttons), to);
}

void ToolBarCustomizeDialog::Reset()
{
    Apply(opened_, current_->currentRow());
}
