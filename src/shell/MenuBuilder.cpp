#include "shell/MenuBuilder.h"
#include "core/MainThread.h"
#include "shell/CommandHints.h"

#include <QMenu>
#include <QMenuBar>

namespace {

bool Checkable(Command command)
{
    switch (command) {
    case Command::CodePageWin1251:
    case Command::CodePageDos866:
    case Command::CodePageKoi8r:
    case Command::CodePageUtf8:
    case Command::WordWrap:
    case Command::ToggleToolBar:
    case Command::ToggleMediaBar:
    case Command::ToggleStatusBar:
        return true;
    default:
        return false;
    }
}

bool IsBarItem(Command command)
{
    return command == Command::ToggleToolBar || command == Command::ToggleMediaBar
           || command == Command::ToggleStatusBar;
}

void AddNodes(QWidget *menu, const std::vector<MenuNode> &nodes);

QAction *AddCommand(QWidget *menu, const MenuNode &node)
{
    auto *action = new QAction(node.text, menu);
    const Command command = node.command;
    action->setData(CommandNumber(command));
    action->setStatusTip(CommandHint(command));
    if (Checkable(command)) {
        action->setCheckable(true);
        // The bars' items start checked; the program, not the click, sets them.
        action->setChecked(IsBarItem(command));
    }
    // Recent-file slots stay hidden until they hold a file.
    if (IsRecentFileCommand(command))
        action->setVisible(false);
    QObject::connect(action, &QAction::triggered, action, [action, command] {
        if (action->isCheckable())
            action->setChecked(!action->isChecked());
        Send(command);
    });
    menu->addAction(action);
    return action;
}

void AddNodes(QWidget *menu, const std::vector<MenuNode> &nodes)
{
    for (const MenuNode &n : nodes) {
        switch (n.kind) {
        case MenuNode::Command:
            AddCommand(menu, n);
            break;
        case MenuNode::Separator: {
            auto *sep = new QAction(menu);
            sep->setSeparator(true);
            menu->addAction(sep);
            break;
        }
        case MenuNode::Popup: {
            auto *sub = new QMenu(n.text, menu);
            AddNodes(sub, n.children);
            menu->addAction(sub->menuAction());
            break;
        }
        }
    }
}

void Collect(const QWidget *root, Command command, QList<QAction *> &out)
{
    for (QAction *a : root->actions()) {
        if (QMenu *sub = a->menu())
            Collect(sub, command, out);
        else if (!a->isSeparator() && a->data().isValid() && a->data().toInt() == CommandNumber(command))
            out.append(a);
    }
}

} // namespace

void BuildMainMenu(QMenuBar *bar)
{
    for (const MenuNode &popup : MainMenuLayout()) {
        auto *menu = new QMenu(popup.text, bar);
        AddNodes(menu, popup.children);
        bar->addMenu(menu);
    }
}

QMenu *BuildPopupMenu(const MenuNode &popup, QWidget *parent)
{
    auto *menu = new QMenu(popup.text, parent);
    AddNodes(menu, popup.children);
    return menu;
}

QList<QAction *> FindCommandActions(const QWidget *root, Command command)
{
    QList<QAction *> out;
    if (root)
        Collect(root, command, out);
    return out;
}

QMenu *MainMenuPopup(const QMenuBar *bar, int position)
{
    if (!bar)
        return nullptr;
    const QList<QAction *> top = bar->actions();
    return position >= 0 && position < top.size() ? top[position]->menu() : nullptr;
}

void CheckCommandItems(const QWidget *root, Command command, bool checked)
{
    for (QAction *a : FindCommandActions(root, command))
        a->setChecked(checked);
}

void DeleteCommandItems(QWidget *root, Command command)
{
    // A deleted action leaves every menu that shows it.
    qDeleteAll(FindCommandActions(root, command));
}
