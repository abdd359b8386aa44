#include "shell/InstanceChannel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A directory only this user can enter: created 0700, or an existing one that
// belongs to this user and is not open to others.
bool EnsurePrivateDirectory(const QString &dir)
{
    const QByteArray path = QFile::encodeName(dir);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return false;
    return true;
}

bool PeerIsThisUser(QLocalSocket *socket)
{
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == ::getuid();
}

} // namespace

QString InstanceSocketPath()
{
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QDir(base).exists())
        base = QDir::tempPath();
    const QString dir = base + QStringLiteral("/ondravelix-") + QString::number(::getuid());
    if (!EnsurePrivateDirectory(dir))
        return {};
    return dir + QStringLiteral("/instance");
}

namespace {

// How often waiting messages look whether the dialog has gone.
constexpr int RetryMilliseconds = 100;

bool ModalDialogUp()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) && QApplication::activeModalWidget();
}

} // namespace

InstanceServer::InstanceServer(Handler handler, QObject *parent)
    : QObject(parent), handler_(std::move(handler)), server_(new QLocalServer(this)), retry_(new QTimer(this))
{
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->setMaxPendingConnections(8);
    connect(server_, &QLocalServer::newConnection, this, &InstanceServer::Accept);
    retry_->setSingleShot(true);
    connect(retry_, &QTimer::timeout, this, &InstanceServer::ServeWaiting);
}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::Listen(const QString &path)
{
    if (path.isEmpty())
        return false;
    // A live instance keeps its socket: listening would put a new one in its
    // place, and a later start would no longer find it. A stale socket goes.
    if (InstanceClient::Connect(path, 300))
        return false;
    QLocalServer::removeServer(path);
    return server_->listen(path);
}

void InstanceServer::Accept()
{
    while (QLocalSocket *socket = server_->nextPendingConnection()) {
        if (!PeerIsThisUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Serve(socket); });
        if (socket->bytesAvailable() > 0)
            Serve(socket);
    }
}

bool InstanceServer::Busy() const
{
    return serving_ || ModalDialogUp() || (busy_ && busy_());
}

void InstanceServer::Wait(QLocalSocket *socket, bool first)
{
    if (std::find(waiting_.begin(), waiting_.end(), socket) == waiting_.end()) {
        if (first)
            waiting_.emplace_front(socket);
        else
            waiting_.emplace_back(socket);
    }
    if (!retry_->isActive())
        retry_->start(RetryMilliseconds);
}

void InstanceServer::Serve(QLocalSocket *socket)
{
    // Behind those that came earlier, and never inside another's handling.
    if (Busy() || !waiting_.empty()) {
        Wait(socket, false);
        return;
    }
    Handle(socket);
    if (!waiting_.empty())
        retry_->start(0);
}

void InstanceServer::ServeWaiting()
{
    while (!waiting_.empty() && !Busy()) {
        const QPointer<QLocalSocket> socket = waiting_.front();
        waiting_.pop_front();
        if (socket && !Handle(socket))
            return;
    }
    if (!waiting_.empty())
        retry_->start(RetryMilliseconds);
}

bool InstanceServer::Handle(QLocalSocket *socket)
{
    // The handler may run an event loop of its own (a save prompt), in which
    // the peer can go away and its socket be deleted.
    const QPointer<QLocalSocket> alive(socket);
    while (socket->state() == QLocalSocket::ConnectedState && socket->canReadLine()) {
        if (ModalDialogUp() || (busy_ && busy_())) {
            Wait(socket, true);
            return false;
        }
        const QByteArray line = socket->readLine(MaxInstanceMessage + 2);
        if (!line.endsWith('\n')) {   // longer than any message we accept
            socket->abort();
            return true;
        }
        serving_ = true;
        const QByteArray answer = handler_(line.chopped(1));
        serving_ = false;
        if (!alive || socket->state() != QLocalSocket::ConnectedState)
            return true;
        socket->write(answer + '\n');
        socket->flush();
    }
    if (socket->bytesAvailable() > MaxInstanceMessage)
        socket->abort();
    return true;
}

std::unique_ptr<InstanceClient> InstanceClient::Connect(const QString &path, int timeoutMs)
{
    if (path.isEmpty())
        return nullptr;
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(path);
    if (!socket->waitForConnected(timeoutMs))
        return nullptr;
    return std::unique_ptr<InstanceClient>(new InstanceClient(std::move(socket)));
}

InstanceClient::InstanceClient(std::unique_ptr<QLocalSocket> socket) : socket_(std::move(socket)) {}

InstanceClient::~InstanceClient()
{
    socket_->disconnectFromServer();
}

std::optional<QByteArray> InstanceClient::Send(const QByteArray &message)
{
    if (message.size() > MaxInstanceMessage || message.contains('\n'))
        return std::nullopt;
    socket_->write(message + '\n');
    if (!socket_->waitForBytesWritten(5000))
        return std::nullopt;
    // The receiver may be showing a question to its user: wait as long as it takes.
    while (!socket_->canReadLine()) {
        if (socket_->state() != QLocalSocket::ConnectedState)
            return std::nullopt;
        socket_->waitForReadyRead(1000);
    }
    return socket_->readLine().chopped(1);
}
