#pragma once
#include "core/Command.h"

#include <QToolBar>
#include <map>
#include <set>
#include <vector>

class QComboBox;
class QMenu;
struct ToolBarCustomizing;

// The tool bar: its buttons in the user's arrangement, EngineList at its
// right end. A double click on the bar, or its context menu, opens the
// customise dialog.
class ToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit ToolBar(QWidget *parent = nullptr);

    void SetButtons(const std::vector<int> &buttons);
    const std::vector<int> &Buttons() const { return buttons_; }
    QAction *ButtonAction(Command command) const;
    // Hides a button without taking it out of the arrangement.
    void HideButton(Command command);
    void SetEngineList(QComboBox *list);
    void HideEngineList();
    // The customise dialog, modal; every change is stored at once.
    void Customize();
    // What the customise dialog edits on this bar.
    ToolBarCustomizing Customizing();
    // The bar's own context menu: the customise item.
    QMenu *ContextMenu() const { return contextMenu_; }

signals:
    // A button's tip has just been shown.
    void toolTipShown(Command command);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *Action(int command);

    std::vector<int> buttons_;
    std::map<int, QAction *> actions_;
    std::vector<QAction *> separators_;
    std::set<int> hidden_;
    QAction *spacer_ = nullptr;
    QAction *engineList_ = nullptr;
    QMenu *contextMenu_ = nullptr;
};
