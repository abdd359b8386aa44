#include "shell/TrayIcon.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>

TrayIcon::TrayIcon(QMenu *menu, std::function<void()> doubleClicked, QObject *parent)
    : QObject(parent), icon_(new QSystemTrayIcon(QIcon(QStringLiteral(":/icons/ondravelix.svg")), this)),
      doubleClicked_(std::move(doubleClicked))
{
    icon_->setToolTip(QStringLiteral("Ondravelix"));
    icon_->setContextMenu(menu);
    connect(icon_, &QSystemTrayIcon::activated, this, &TrayIcon::Activated);
}

TrayIcon::~TrayIcon()
{
    icon_->hide();
}

// A notification area on D-Bus reports each left click as a plain click and
// never a double click, so two clicks within the double-click time make one.
// The X11 tray reports the first press as a click and the second as a double
// click. The pair waits until the event that brought its second click is
// handled: a double click from that same event stands for both.
void TrayIcon::Activated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::DoubleClick) {
        firstClick_.invalidate();
        secondClick_ = false;
        if (doubleClicked_)
            doubleClicked_();
        return;
    }
    if (reason != QSystemTrayIcon::Trigger)
        return;
    if (firstClick_.isValid() && firstClick_.elapsed() <= QApplication::doubleClickInterval()) {
        // A third click begins a new double click, as the X11 tray counts.
        firstClick_.invalidate();
        secondClick_ = true;
        QMetaObject::invokeMethod(this, &TrayIcon::SecondClickHandled, Qt::QueuedConnection);
        return;
    }
    firstClick_.start();
}

void TrayIcon::SecondClickHandled()
{
    if (!secondClick_)
        return;
    secondClick_ = false;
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
