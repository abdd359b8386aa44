#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;
class QTimer;

// The per-user channel between a running instance and a second start. One
// line per message; the receiver answers each line after it has handled it,
// so the sender waits as long as the handling takes.

// The socket path, in an owner-only directory; empty when no safe directory
// can be had.
QString InstanceSocketPath();

constexpr int MaxInstanceMessage = 16 * 1024;

// A message is handled only when no other is being handled and no modal
// dialog is up: one arriving meanwhile (in the event loop of a save prompt,
// say) waits in its socket, and its sender with it, until the dialog closes;
// waiting messages are then handled in the order they came.
class InstanceServer : public QObject {
    Q_OBJECT
public:
    // handler gets one message without its line end and returns the answer.
    using Handler = std::function<QByteArray(const QByteArray &)>;
    explicit InstanceServer(Handler handler, QObject *parent = nullptr);
    ~InstanceServer() override;

    // While busy answers true, messages wait as they do behind a modal dialog.
    void SetBusy(std::function<bool()> busy) { busy_ = std::move(busy); }

    // Listens on path; a stale socket left by a dead instance is replaced,
    // a live instance's is left to it (false).
    bool Listen(const QString &path = InstanceSocketPath());

private:
    void Accept();
    void Serve(QLocalSocket *socket);
    bool Busy() const;
    void Wait(QLocalSocket *socket, bool first);
    void ServeWaiting();
    // Handles what the socket holds; false when it had to wait again.
    bool Handle(QLocalSocket *socket);

    Handler handler_;
    QLocalServer *server_;
    QTimer *retry_;
    std::deque<QPointer<QLocalSocket>> waiting_;
    bool serving_ = false;
    std::function<bool()> busy_;
};

class InstanceClient {
public:
    // Connects to the running instance; nullptr when none answers.
    static std::unique_ptr<InstanceClient> Connect(const QString &path = InstanceSocketPath(),
                                                   int timeoutMs = 1000);
    ~InstanceClient();

    // Sends one message and waits for its answer; nullopt when the instance
    // went away or refused the message.
    std::optional<QByteArray> Send(const QByteArray &message);

private:
    explicit InstanceClient(std::unique_ptr<QLocalSocket> socket);
    std::unique_ptr<QLocalSocket> socket_;
};
