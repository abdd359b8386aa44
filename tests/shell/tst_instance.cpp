#include "shell/InstanceChannel.h"
#include "core/SettingsStore.h"
#include "support/ProgramProcess.h"
#include "support/TestHome.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QSettings>
#include <QtTest>

#include <QTemporaryDir>

#include <memory>
#include <set>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class TestInstance : public QObject {
    Q_OBJECT


private slots:
    void init() { ResetTestHome(); }

    void socketDirectoryIsOwnerOnly()
    {
        const QString path = InstanceSocketPath();
        QVERIFY(!path.isEmpty());
        QFileInfo dir(QFileInfo(path).absolutePath());
        QCOMPARE(dir.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                      | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
    }

    void messagesAreAnsweredInOrder()
    {
        QStringList got;
        InstanceServer server([&](const QByteArray &m) {
            got << QString::fromUtf8(m);
            return QByteArray("ok:") + m;
        });
        QVERIFY(server.Listen());
        QByteArray a1, a2;
        QThread *client = QThread::create([&] {
            auto c = InstanceClient::Connect();
            if (!c)
                return;
            a1 = c->Send("first").value_or("none");
            a2 = c->Send("второе").value_or("none");
        });
        client->start();
        QTRY_VERIFY(client->isFinished());
        delete client;
        QCOMPARE(got, QStringList({"first", "второе"}));
        QCOMPARE(a1, QByteArray("ok:first"));
        QCOMPARE(a2, QByteArray("ok:второе"));
    }

    void oversizedMessageIsRefused()
    {
        int handled = 0;
        InstanceServer server([&](const QByteArray &) { ++handled; return QByteArray("ok"); });
        QVERIFY(server.Listen());
        QLocalSocket raw;
        raw.connectToServer(InstanceSocketPath());
        QVERIFY(raw.waitForConnected(1000));
        raw.write(QByteArray(MaxInstanceMessage * 2, 'x'));
        raw.flush();
        QTRY_COMPARE(raw.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(handled, 0);
    }

    void secondStartActivatesTheFirstAndEnds()
    {
        QStringList got;
        InstanceServer server([&](const QByteArray &m) { got << QString::fromUtf8(m); return QByteArray("ok"); });
        QVERIFY(server.Listen());
        QProcess second;
        StartProgram(second);
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 15000);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(got, QStringList({"activate"}));
    }

    void realSecondProcessHandsOverAndEnds()
    {
        QProcess first;
        StartProgram(first);
        QVERIFY(WaitForInstance());
        QProcess second;
        StartProgram(second);
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        first.terminate();
        QVERIFY(first.waitForFinished(10000));
        QCOMPARE(first.exitCode(), 0);
    }

    // Files opened from a file manager all at once: twenty first starts, each
    // with a file. One becomes the instance; the others find it, hand their
    // file over and end. The instance opens every file (watched here).
    void simultaneousFirstStartsGiveOneInstance()
    {
        constexpr int starts = 20;
        QTemporaryDir dir;
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_CLOSE_NOWRITE) >= 0);
        QStringList files;
        for (int i = 0; i < starts; ++i) {
            files << dir.filePath(QStringLiteral("file%1.txt").arg(i));
            QFile f(files.last());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("text " + QByteArray::number(i));
        }
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int i = 0; i < starts; ++i) {
            processes.push_back(std::make_unique<QProcess>());
            StartProgram(*processes.back(), {files[i]});
        }
        const auto running = [&] {
            return std::count_if(processes.begin(), processes.end(),
                                 [](const auto &p) { return p->state() != QProcess::NotRunning; });
        };
        // Generous: twenty programs start on a loaded machine.
        QTRY_COMPARE_WITH_TIMEOUT(running(), 1, 60000);
        QVERIFY(WaitForInstance());
        std::set<QString> opened;
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
            alignas(inotify_event) char buffer[16384];
            for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
                for (char *p = buffer; p < buffer + n;) {
                    const auto *e = reinterpret_cast<const inotify_event *>(p);
                    if (e->len > 0)
                        opened.insert(QString::fromLocal8Bit(e->name));
                    p += sizeof(inotify_event) + e->len;
                }
            }
            return int(opened.size()) == starts;
        }()), 60000);
        ::close(watch);
        for (const auto &p : processes) {
            if (p->state() == QProcess::NotRunning) {
                QCOMPARE(p->exitStatus(), QProcess::NormalExit);
                QCOMPARE(p->exitCode(), 0);
            }
        }
        for (const auto &p : processes) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                QVERIFY(p->waitForFinished(10000));
            }
        }
    }

    void withOneProgramTwoEveryStartRuns()
    {
        QProcess first, second, third;
        StartProgram(first);
        QVERIFY(WaitForInstance());
        WriteSettingDword("OneProgram", 2);
        StartProgram(second);
        QVERIFY(!second.waitForFinished(2000));   // a full instance of its own
        second.terminate();
        QVERIFY(second.waitForFinished(10000));
        // The first instance is still the one a later start finds.
        WriteSettingDword("OneProgram", 1);
        StartProgram(third);
        QVERIFY(third.waitForFinished(15000));
        QCOMPARE(third.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        first.terminate();
        QVERIFY(first.waitForFinished(10000));
    }

    void staleSocketDoesNotBlockAStart()
    {
        // A socket left bound by a process that died: nobody accepts on it.
        const QByteArray path = QFile::encodeName(InstanceSocketPath());
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        qstrncpy(addr.sun_path, path.constData(), sizeof addr.sun_path);
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
        ::close(fd);
        QVERIFY(QFile::exists(QString::fromLocal8Bit(path)));

        QProcess first;
        StartProgram(first);
        QVERIFY(WaitForInstance());
        QCOMPARE(first.state(), QProcess::Running);
        first.terminate();
        QVERIFY(first.waitForFinished(10000));
    }

    void freshUsersFirstRunWritesOnlySlidersAndWindowPos()
    {
        QProcess p;
        StartProgram(p);
        QVERIFY(WaitForInstance());
        p.terminate();   // closes the window as the user would
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);
        QSettings s(SettingsFilePath(), QSettings::IniFormat);
        // The start-up applies the three voice sliders, which store their
        // positions; the exit stores the placement. Nothing else is written.
        QStringList keys = s.allKeys();
        keys.sort();
        QCOMPARE(keys, QStringList({"PitchPosition", "SpeedPosition", "VolumePosition", "WindowPos"}));
        QCOMPARE(s.value("SpeedPosition").toInt(), 128);
        QCOMPARE(s.value("WindowPos").toByteArray().size(), 44);
    }
};

QTEST_MAIN(TestInstance)
#include "tst_instance.moc"
