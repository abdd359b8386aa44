#include "core/AppState.h"
#include "shell/InstanceChannel.h"
#include "shell/InstanceMessages.h"
#include "shell/MainWindow.h"
#include "core/SettingsStore.h"
#include "support/ProgramProcess.h"
#include "support/TestHome.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The real program started from another directory, optionally without any display.
void Start(QProcess &p, const QStringList &args, const QString &cwd = {}, bool display = true)
{
    auto env = QProcessEnvironment::systemEnvironment();
    if (!display) {
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
    }
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    if (!cwd.isEmpty())
        p.setWorkingDirectory(cwd);
    p.start(ProgramBinary(), args);
}


bool Finished(QProcess &p, int ms = 15000)
{
    QElapsedTimer t;
    t.start();
    while (p.state() != QProcess::NotRunning && t.elapsed() < ms)
        QTest::qWait(20);   // keeps serving the in-process instance meanwhile
    return p.state() == QProcess::NotRunning && p.exitStatus() == QProcess::NormalExit;
}

QByteArray Ask(QLocalSocket &s, const QByteArray &bytes)
{
    s.write(bytes);
    s.flush();
    QElapsedTimer t;
    t.start();
    while (!s.canReadLine() && s.state() == QLocalSocket::ConnectedState && t.elapsed() < 5000)
        s.waitForReadyRead(100);
    return s.canReadLine() ? s.readLine().chopped(1) : QByteArray("<none>");
}

} // namespace

class TestHandover : public QObject {
    Q_OBJECT

private slots:
    void init() { ResetTestHome(); }

    void secondStartSendsEachArgumentInOrder()
    {
        QStringList got;
        InstanceServer server([&](const QByteArray &m) { got << QString::fromUtf8(m); return QByteArray("ok"); });
        QVERIFY(server.Listen());
        QTemporaryDir cwd;
        QProcess second;
        Start(second, {"-S", "200", "my file.txt", "-read", "-v", "abc", "../книга.RTF", "-p", "$FF", "-exit"},
              cwd.path());
        QVERIFY(Finished(second));
        QCOMPARE(second.exitCode(), 0);
        const QString dir = QDir(cwd.path()).absolutePath();
        QCOMPARE(got, QStringList({"speed 200", "open " + dir + "/my file.txt", "command 16",
                                   "open " + QFileInfo(dir).absolutePath() + "/книга.RTF", "pitch 255", "exit"}));
    }

    void helpIsShownHereAfterTheEarlierArguments()
    {
        QStringList got;
        InstanceServer server([&](const QByteArray &m) { got << QString::fromUtf8(m); return QByteArray("ok"); });
        QVERIFY(server.Listen());
        QTemporaryDir cwd;
        QProcess second;
        Start(second, {"a.txt", "-h", "b.txt"}, cwd.path(), false);
        QVERIFY(Finished(second));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(got, QStringList({"open " + QDir(cwd.path()).absolutePath() + "/a.txt"}));
        const QString out = QString::fromLocal8Bit(second.readAllStandardOutput());
        QVERIFY2(out.startsWith("Ondravelix [-read -stop -readbuf -s n -v n -p n -h -exit] [filename]\n"),
                 qPrintable(out));
        QVERIFY(out.contains("-exit\t\tвыход из программы без предупреждения.\n"));
    }

    void helpWithoutAnInstanceEndsBeforeAnyWindow()
    {
        QProcess p;
        Start(p, {"-read", "-h"}, {}, false);
        QVERIFY(Finished(p));
        QCOMPARE(p.exitCode(), 0);
        const QByteArray out = p.readAllStandardOutput();
        QVERIFY(out.contains("-readbuf"));
        QVERIFY2(!out.contains("--export-mp3"), out.constData());   // the box's text only; "--help" adds it
        QVERIFY(!QFile::exists(SettingsFilePath()));   // no window ever existed: no "WindowPos"
    }

    // The running instance goes away with a file handed to it unanswered, as
    // one does that was closing: the file is not lost, the start opens it as
    // the instance that follows.
    void aHandOverLostToAClosingInstanceIsOpenedHere()
    {
        QTemporaryDir cwd;
        const QString file = QDir(cwd.path()).filePath(QStringLiteral("книга.txt"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("text");
        f.close();
        auto closing = std::make_unique<QLocalServer>();
        closing->setSocketOptions(QLocalServer::UserAccessOption);
        QVERIFY(closing->listen(InstanceSocketPath()));
        QStringList got;
        connect(closing.get(), &QLocalServer::newConnection, this, [&] {
            QLocalSocket *peer = closing->nextPendingConnection();
            connect(peer, &QLocalSocket::readyRead, this, [&, peer] {
                if (!peer->canReadLine())
                    return;
                got << QString::fromUtf8(peer->readLine()).trimmed();
                peer->abort();
                closing->close();   // the socket goes with the instance
            });
        });
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(cwd.path()).constData(), IN_CLOSE_NOWRITE) >= 0);
        QProcess second;
        Start(second, {QStringLiteral("книга.txt")}, cwd.path());
        QTRY_COMPARE_WITH_TIMEOUT(got.size(), 1, 15000);
        QCOMPARE(got.first(), QStringLiteral("open ") + file);
        // Now the instance itself, and the file read into its window.
        QVERIFY(WaitForInstance(15000));
        QCOMPARE(second.state(), QProcess::Running);
        bool read = false;
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
            alignas(inotify_event) char buffer[4096];
            for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
                for (char *p = buffer; p < buffer + n;) {
                    const auto *e = reinterpret_cast<const inotify_event *>(p);
                    read = read || (e->len > 0 && QString::fromLocal8Bit(e->name) == QStringLiteral("книга.txt"));
                    p += sizeof(inotify_event) + e->len;
                }
            return read;
        }()), 15000);
        ::close(watch);
        second.terminate();
        QVERIFY(second.waitForFinished(10000));
    }

    // A help box left open keeps no later start waiting for it.
    void aHelpBoxUpHoldsBackNoStart()
    {
        QProcess help, start;
        Start(help, {"-h"});
        QTest::qWait(2000);   // its box is up
        QCOMPARE(help.state(), QProcess::Running);
        StartProgram(start);
        QVERIFY(WaitForInstance(15000));
        for (QProcess *p : {&help, &start}) {
            p->kill();
            p->waitForFinished(10000);
        }
    }

    // An empty quoted argument is no argument: the running instance comes to the front.
    void anEmptyArgumentActivatesTheRunningInstance()
    {
        QStringList got;
        InstanceServer server([&](const QByteArray &m) { got << QString::fromUtf8(m); return QByteArray("ok"); });
        QVERIFY(server.Listen());
        QProcess second;
        Start(second, {""});
        QVERIFY(Finished(second));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(got, QStringList({"activate"}));
    }

    void senderWaitsForEachAnswer()
    {
        bool busy = false, overlapped = false;
        QStringList got;
        InstanceServer server([&](const QByteArray &m) {
            overlapped |= busy;
            busy = true;
            got << QString::fromUtf8(m);
            QTest::qWait(150);   // a long file load or a save prompt
            busy = false;
            return QByteArray("ok");
        });
        QVERIFY(server.Listen());
        QProcess second;
        Start(second, {"-read", "-stop", "-readbuf"});
        QVERIFY(Finished(second));
        QCOMPARE(got, QStringList({"command 16", "command 18", "command 17"}));
        QVERIFY(!overlapped);
    }

    void peerLeavingDuringAPromptDoesNotHurt()
    {
        QLocalSocket peer;
        int handled = 0;
        InstanceServer server([&](const QByteArray &) {
            ++handled;
            peer.abort();         // the sender is killed while the question is open
            QTest::qWait(200);    // the question's own event loop
            return QByteArray("ok");
        });
        QVERIFY(server.Listen());
        peer.connectToServer(InstanceSocketPath());
        QVERIFY(peer.waitForConnected(2000));
        peer.write("command 18\ncommand 16\n");
        peer.flush();
        QTRY_COMPARE(handled, 1);
        QTest::qWait(100);
        QCOMPARE(handled, 1);   // what the dead peer sent after it is dropped
    }

    void secondStartWithoutArgumentsLeavesAHiddenWindowHidden()
    {
        MainWindow window;
        QCOMPARE(HandleInstanceMessage(window, "activate"), QByteArray("ok"));
        QVERIFY(!window.isVisible());
        window.show();
        QCOMPARE(HandleInstanceMessage(window, "activate"), QByteArray("ok"));
        QVERIFY(window.isVisible());
    }

    void exitEndsTheRunningInstance()
    {
        QProcess first;
        Start(first, {});
        QVERIFY(WaitForInstance());
        QProcess second;
        Start(second, {"-exit"}, {}, false);   // a terminal without a display can still do it
        QVERIFY(Finished(second));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(Finished(first, 10000));
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(ReadSettingBlock("WindowPos").value_or(QByteArray()).size(), 44);   // a proper shutdown
    }

    void exitInTheSecondPassEndsTheNewInstance_data()
    {
        QTest::addColumn<bool>("staleSocket");
        QTest::newRow("nothing there") << false;
        QTest::newRow("stale socket") << true;
    }

    void exitInTheSecondPassEndsTheNewInstance()
    {
        QFETCH(bool, staleSocket);
        if (staleSocket) {
            // Bound by a process that died: nobody accepts on it.
            const QByteArray path = QFile::encodeName(InstanceSocketPath());
            int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            qstrncpy(addr.sun_path, path.constData(), sizeof addr.sun_path);
            QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
            ::close(fd);
        }
        QProcess p;
        Start(p, {"-exit"});
        QVERIFY(Finished(p));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(ReadSettingBlock("WindowPos").value_or(QByteArray()).size(), 44);   // it did start fully
    }

    void garbageFromAPeerIsRefusedWithoutEffect()
    {
        QProcess first;
        Start(first, {});
        QVERIFY(WaitForInstance());
        QLocalSocket peer;
        peer.connectToServer(InstanceSocketPath());
        QVERIFY(peer.waitForConnected(2000));
        const QByteArray junk[] = {"hello\n", "speed 999\n", "command 30\n", "open relative.txt\n",
                                   "open /tmp/\xff\xfe\n", QByteArray("\0\0exit\0\n", 8), "exit please\n",
                                   "\n"};
        for (const QByteArray &j : junk)
            QCOMPARE(Ask(peer, j), QByteArray("error"));
        // A line longer than any message ends that connection only.
        peer.write(QByteArray(MaxInstanceMessage + 10, 'x'));
        peer.flush();
        QTRY_COMPARE(peer.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(first.state(), QProcess::Running);
        QVERIFY(!ReadSettingBlock("WindowPos"));   // nothing ended it

        QProcess second;   // still serving
        Start(second, {"-exit"});
        QVERIFY(Finished(second));
        QVERIFY(Finished(first, 10000));
        QCOMPARE(first.exitCode(), 0);
    }
};

QTEST_MAIN(TestHandover)
#include "tst_handover.moc"
