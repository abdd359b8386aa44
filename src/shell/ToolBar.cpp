#include "shell/ToolBar.h"
#include "core/MainThread.h"
#include "dialogs/ToolBarCustomizeDialog.h"
#include "shell/CommandHints.h"
#include "shell/CommandTable.h"
#include "shell/ToolBarArrangement.h"
#include "shell/ToolBarImages.h"
#include "shell/ToolTipText.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QEvent>
#include <QMouseEvent>
#include <QToolButton>

ToolBar::ToolBar(QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("ToolBar"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(16, 16));
    auto *spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    spacer_ = addWidget(spacer);

    contextMenu_ = new QMenu(this);
    const CommandInfo *customize = FindCommand(Command::CustomizeToolBar);
    QAction *item = contextMenu_->addAction(customize ? customize->mainText : QString());
    item->setData(CommandNumber(Command::CustomizeToolBar));
    connect(item, &QAction::triggered, this, [] { Send(Command::CustomizeToolBar); });
}

QAction *ToolBar::Action(int command)
{
    auto it = actions_.find(command);
    if (it != actions_.end())
        return it->second;
    const QString tip = ToolTipText(CommandOf(command));
    auto *action = new QAction(ToolBarIcon(command), tip.section(QStringLiteral("   "), 0, 0), this);
    action->setToolTip(ToolTipWithHint(tip, CommandOf(command)));
    action->setStatusTip(CommandHint(CommandOf(command)));
    action->setData(command);
    if (command == 29)
        action->setCheckable(true);
    connect(action, &QAction::triggered, this, [action, command] {
        // The word-wrap button shows the program's state, not the click's.
        if (action->isCheckable())
            action->setChecked(!action->isChecked());
        Send(CommandOf(command));
    });
    actions_.emplace(command, action);
    return action;
}

QAction *ToolBar::ButtonAction(Command c) const
{
    const int command = CommandNumber(c);
    auto it = actions_.find(command);
    if (it == actions_.end())
        return nullptr;
    return std::find(buttons_.begin(), buttons_.end(), command) == buttons_.end() ? nullptr : it->second;
}

void ToolBar::SetButtons(const std::vector<int> &buttons)
{
    for (auto &[command, action] : actions_)
        removeAction(action);
    for (QAction *sep : separators_) {
        removeAction(sep);
        delete sep;
    }
    separators_.clear();
    buttons_ = buttons;
    for (int command : buttons_) {
        QAction *a;
        if (command == 0) {
            a = new QAction(this);
            a->setSeparator(true);
            separators_.push_back(a);
        } else {
            a = Action(command);
        }
        insertAction(spacer_, a);
        if (command == 0)
            continue;
        a->setVisible(!hidden_.count(command));
        if (QWidget *button = widgetForAction(a))
            button->installEventFilter(this);
    }
}

void ToolBar::HideButton(Command command)
{
    hidden_.insert(CommandNumber(command));
    if (QAction *a = ButtonAction(command))
        a->setVisible(false);
}

void ToolBar::SetEngineList(QComboBox *list)
{
    if (engineList_)
        return;
    engineList_ = addWidget(list);
}

void ToolBar::HideEngineList()
{
    if (engineList_)
        engineList_->setVisible(false);
}

ToolBarCustomizing ToolBar::Customizing()
{
    ToolBarCustomizing c;
    c.buttons = [this] { return buttons_; };
    c.apply = [this](const std::vector<int> &buttons) {
        SetButtons(buttons);
        StoreToolBarButtons(buttons);
    };
    c.icon = [](int command) { return ToolBarIcon(command); };
    c.text = [](int command) { return ToolTipText(CommandOf(command)).section(QStringLiteral("   "), 0, 0); };
    return c;
}

void ToolBar::Customize()
{
    ToolBarCustomizeDialog dialog(Customizing(), window());
    dialog.exec();
}

void ToolBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        Customize();
        return;
    }
    QToolBar::mouseDoubleClickEvent(event);
}

void ToolBar::contextMenuEvent(QContextMenuEvent *event)
{
    contextMenu_->popup(event->globalPos());
}

bool ToolBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        if (auto *button = qobject_cast<QToolButton *>(watched); button && button->defaultAction()) {
            const Command command = CommandOf(button->defaultAction()->data().toInt());
            if (command != Command::None)
                emit toolTipShown(command);
        }
    }
    return QToolBar::eventFilter(watched, event);
}
