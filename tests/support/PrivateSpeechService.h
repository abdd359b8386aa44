#pragma once
// A speech service of the test's own: its configuration, socket and logs
// under the test's home, never the user's. It offers the flite module (its
// voice speaks through the private sound server) and the espeak-ng module,
// whose voices the program leaves out.
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

class PrivateSpeechService {
public:
    // Outside the directories ResetTestHome empties.
    static QString Dir() { return TestHome() + QStringLiteral("/speech-service"); }
    static QString Socket() { return Dir() + QStringLiteral("/speechd.sock"); }
    static QString ConfigDir() { return Dir() + QStringLiteral("/config"); }
    static QString LogDir() { return Dir() + QStringLiteral("/log"); }
    // Where a service started by the client library itself reads its
    // configuration: the test's own XDG_CONFIG_HOME.
    static QString SpawnConfigDir()
    {
        return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/speech-dispatcher");
    }

    static bool FliteInstalled()
    {
        return QFile::exists(QStringLiteral("/usr/lib/speech-dispatcher-modules/sd_flite"));
    }

    // Points every connection of this process (and of the processes it
    // starts) at the private socket.
    static void UseIt() { qputenv("SPEECHD_ADDRESS", ("unix_socket:" + Socket()).toUtf8()); }

    static bool WriteConfig(const QString &configDir)
    {
        QDir().mkpath(configDir);
        QDir().mkpath(LogDir());
        QFile f(configDir + QStringLiteral("/speechd.conf"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        const QString conf = QStringLiteral(
                                 "LogLevel 3\n"
                                 "LogDir \"%1\"\n"
                                 "SocketPath \"%2\"\n"
                                 "AudioOutputMethod \"pulse\"\n"
                                 "DefaultVolume 100\n"
                                 "AddModule \"espeak-ng\" \"sd_espeak-ng\"\n"
                                 "AddModule \"flite\" \"sd_flite\"\n"
                                 "DefaultModule flite\n")
                                 .arg(LogDir(), Socket());
        return f.write(conf.toUtf8()) > 0;
    }

    // Starts the daemon and waits for its socket.
    bool Start()
    {
        QFile::remove(Socket());
        if (!WriteConfig(ConfigDir()))
            return false;
        daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        daemon_.start(QStringLiteral("speech-dispatcher"),
                      {"-s", "-t", "0", "-C", ConfigDir(), "-c", "unix_socket", "-S", Socket(), "-P",
                       Dir() + QStringLiteral("/pid"), "-L", LogDir()});
        if (!daemon_.waitForStarted(3000))
            return false;
        return QTest::qWaitFor([&] { return QFile::exists(Socket()) || daemon_.state() != QProcess::Running; },
                               10000)
               && daemon_.state() == QProcess::Running;
    }

    // Holds the daemon still (every request waits for its answer) or lets it go on.
    void Pause(bool paused)
    {
        if (daemon_.state() == QProcess::Running)
            ::kill(pid_t(daemon_.processId()), paused ? SIGSTOP : SIGCONT);
    }

    void Stop()
    {
        if (daemon_.state() == QProcess::NotRunning)
            return;
        daemon_.terminate();
        if (!daemon_.waitForFinished(3000))
            daemon_.kill();
        daemon_.waitForFinished(3000);
    }

    // The process of a service the client library started on this test's
    // socket: the pid it left in the test's runtime directory, checked
    // against the process's own command line; 0 when none runs.
    static int SpawnedPid()
    {
        QFile pidFile(qEnvironmentVariable("XDG_RUNTIME_DIR")
                      + QStringLiteral("/speech-dispatcher/pid/speech-dispatcher.pid"));
        if (!pidFile.open(QIODevice::ReadOnly))
            return 0;
        const int pid = pidFile.readAll().trimmed().toInt();
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (pid <= 0 || !cmdline.open(QIODevice::ReadOnly) || !cmdline.readAll().contains(Socket().toUtf8()))
            return 0;
        return pid;
    }

    // Ends that service, if it has not ended by itself (it does once idle).
    static void StopSpawned()
    {
        if (const int pid = SpawnedPid()) {
            ::kill(pid, SIGTERM);
            if (!QTest::qWaitFor([pid] { return !QFile::exists(QStringLiteral("/proc/%1").arg(pid)); }, 3000))
                ::kill(pid, SIGKILL);
        }
    }

    ~PrivateSpeechService() { Stop(); }

private:
    QProcess daemon_;
};
