#pragma once
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

// Each test program runs with its own settings and runtime directories (set
// by ctest). ResetTestHome() empties them, so each case starts as a fresh user.
// Checked in every build: an empty directory name would empty the directory
// the test was started from.
inline QString TestHome()
{
    QString home = qEnvironmentVariable("ONDRAVELIX_TEST_HOME");
    if (home.isEmpty())
        qFatal("ONDRAVELIX_TEST_HOME is not set: run the tests through ctest");
    return home;
}

inline void ResetTestHome()
{
    const QString home = TestHome();
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString run = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!config.startsWith(home + QLatin1Char('/')) || !run.startsWith(home + QLatin1Char('/')))
        qFatal("XDG_CONFIG_HOME and XDG_RUNTIME_DIR must lie in ONDRAVELIX_TEST_HOME");
    QDir(config).removeRecursively();
    QDir().mkpath(config);
    QDir(run).removeRecursively();
    QDir().mkpath(run);
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
