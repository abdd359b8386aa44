#pragma once
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

// Each test program runs with its own settings and runtime directories (set
// by ctest). ResetTestHome() empties them, so each case starts as a fresh user.
inline QString TestHome()
{
    QString home = qEnvironmentVariable("ONDRAVELIX_TEST_HOME");
    Q_ASSERT_X(!home.isEmpty(), "TestHome", "run the tests through ctest");
    return home;
}

inline void ResetTestHome()
{
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString run = qEnvironmentVariable("XDG_RUNTIME_DIR");
    Q_ASSERT(config.startsWith(TestHome()) && run.startsWith(TestHome()));
    QDir(config).removeRecursively();
    QDir().mkpath(config);
    QDir(run).removeRecursively();
    QDir().mkpath(run);
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
