#include "core/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>

void PostToMainThread(std::function<void()> call)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}
