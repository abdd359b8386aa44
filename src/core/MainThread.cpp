#include "core/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {

std::function<void(Command)> &Handler()
{
    static std::function<void(Command)> handler;
    return handler;
}

} // namespace

void PostToMainThread(std::function<void()> call)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}

void SetCommandHandler(std::function<void(Command)> handler)
{
    Handler() = std::move(handler);
}

void Post(Command command)
{
    PostToMainThread([command] { Send(command); });
}

void Send(Command command)
{
    // A copy: the command may be the one that ends the window and its handler.
    if (const auto handler = Handler())
        handler(command);
}
