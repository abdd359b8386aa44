#include "shell/TrayIcon.h"

#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

TrayIcon::TrayIcon(QMenu *menu, std::function<void()> doubleClicked, QObject *parent)
    : QObject(parent), icon_(new QSystemTrayIcon(QIcon(QStringLiteral(":/icons/ondravelix.svg")), this)),
      doubleClicked_(std::move(doubleClicked))
{
    icon_->setToolTip(QStringLiteral("Ondravelix"));
    icon_->setContextMenu(menu);
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick && doubleClicked_)
            doubleClicked_();
    });
}

TrayIcon::~TrayIcon()
{
    icon_->hide();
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
