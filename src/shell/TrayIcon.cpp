#include "shell/TrayIcon.h"
#include "shell/NotificationArea.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QTimer>

TrayIcon::TrayIcon(QMenu *menu, std::function<void()> doubleClicked, QObject *parent)
    : QObject(parent), icon_(new QSystemTrayIcon(QIcon(QStringLiteral(":/icons/ondravelix.svg")), this)),
      doubleClicked_(std::move(doubleClicked)), clicksOnly_(NotificationAreaOnDBus()), click_(new QTimer(this))
{
    click_->setSingleShot(true);
    click_->setInterval(QApplication::doubleClickInterval());
    connect(click_, &QTimer::timeout, this, &TrayIcon::Act);
    icon_->setToolTip(QStringLiteral("Ondravelix"));
    icon_->setContextMenu(menu);
    connect(icon_, &QSystemTrayIcon::activated, this, &TrayIcon::Activated);
}

TrayIcon::~TrayIcon()
{
    icon_->hide();
}

// An X11 tray reports presses: the second of a double click as a double
// click, and that alone acts. A notification area on D-Bus calls the icon's
// activation for what its desktop takes as activating it (each click in
// some, only the double click in others) and never reports a double click:
// there a click acts, and two in quick succession act once.
void TrayIcon::Activated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::DoubleClick) {
        click_->stop();
        Act();
        return;
    }
    if (reason != QSystemTrayIcon::Trigger || !clicksOnly_)
        return;
    if (click_->isActive()) {
        click_->stop();
        Act();   // the second click of a double click
    } else {
        click_->start();
    }
}

void TrayIcon::Act()
{
    if (doubleClicked_)
        doubleClicked_();
}

void TrayIcon::AddTrayIcon()
{
    icon_->show();
}

void TrayIcon::RemoveTrayIcon()
{
    icon_->hide();
}

bool TrayIcon::IsShown() const
{
    return icon_->isVisible();
}

bool TrayIcon::IsSystemTrayAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}
