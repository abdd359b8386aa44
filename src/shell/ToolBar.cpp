#include "shell/ToolBar.h"
#include "shell/ToolBarArrangement.h"
#include "dialogs/ToolBarCustomizeDialog.h"
#include "shell/ToolBarImages.h"
#include "shell/ToolTipText.h"
#include "core/AppState.h"
#include "reading/InterfaceSpeech.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowProc.h"
#include "shell/MediaBar.h"

#include <QComboBox>
#include <QDockWidget>
#include <QEvent>
#include <QMouseEvent>
#include <QToolButton>

TToolBar::TToolBar(QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("ToolBar"));
    setMovable(false);
    setFloatable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setIconSize(QSize(16, 16));
    auto *spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    spacer_ = addWidget(spacer);
}

QAction *TToolBar::Action(int command)
{
    auto it = actions_.find(command);
    if (it != actions_.end())
        return it->second;
    const QString tip = ToolTipText(command);
    auto *action = new QAction(ToolBarIcon(command), tip.section(QStringLiteral("   "), 0, 0), this);
    action->setToolTip(tip);
    action->setData(command);
    if (command == 29)
        action->setCheckable(true);
    connect(action, &QAction::triggered, this, [action, command] {
        // The word-wrap button shows the program's state, not the click's.
        if (action->isCheckable())
            action->setChecked(!action->isChecked());
        MainWindowProc(command);
    });
    actions_.emplace(command, action);
    return action;
}

QAction *TToolBar::ButtonAction(int command) const
{
    auto it = actions_.find(command);
    if (it == actions_.end())
        return nullptr;
    return std::find(buttons_.begin(), buttons_.end(), command) == buttons_.end() ? nullptr : it->second;
}

void TToolBar::SetButtons(const std::vector<int> &buttons)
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

void TToolBar::HideButton(int command)
{
    hidden_.insert(command);
    if (QAction *a = ButtonAction(command))
        a->setVisible(false);
}

void TToolBar::SetEngineList(QComboBox *list)
{
    if (engineList_)
        return;
    engineList_ = addWidget(list);
}

void TToolBar::HideEngineList()
{
    if (engineList_)
        engineList_->setVisible(false);
}

void TToolBar::Customize()
{
    TToolBarCustomizeDialog dialog(this);
    dialog.exec();
}

void TToolBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        Customize();
        return;
    }
    QToolBar::mouseDoubleClickEvent(event);
}

bool TToolBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        if (auto *button = qobject_cast<QToolButton *>(watched); button && button->defaultAction()) {
            const int command = button->defaultAction()->data().toInt();
            if (command)
                emit toolTipShown(command);
        }
    }
    return QToolBar::eventFilter(watched, event);
}

bool CreateToolBar()
{
    TMainWindow *w = AppState.MainWindow;
    if (!w)
        return false;
    auto *bar = new TToolBar(w);
    w->addToolBar(Qt::TopToolBarArea, bar);
    AppState.ToolBarWindow = bar;
    bar->SetButtons(LoadToolBarButtons());
    QObject::connect(bar, &TToolBar::toolTipShown, bar, &SpeakToolTip);

    auto *engines = new QComboBox(bar);
    engines->setObjectName(QStringLiteral("EngineList"));
    engines->setFixedWidth(200);
    engines->setFont(AppState.UiFont);
    engines->setFocusPolicy(Qt::ClickFocus);
    bar->SetEngineList(engines);
    AppState.EngineListWindow = engines;

    // MediaBar's place: a narrow column at the right, between the two bars.
    auto *host = new QDockWidget(w);
    host->setObjectName(QStringLiteral("MediaBarHost"));
    host->setTitleBarWidget(new QWidget(host));
    host->setFeatures(QDockWidget::NoDockWidgetFeatures);
    host->setAllowedAreas(Qt::RightDockWidgetArea);
    auto *media = new TMediaBar(host);
    host->setWidget(media);
    w->addDockWidget(Qt::RightDockWidgetArea, host);
    host->hide();
    AppState.MediaBarHost = host;
    AppState.MediaBarDialog = media;
    return true;
}
