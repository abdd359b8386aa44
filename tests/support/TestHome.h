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
    if (home.isEmpty())
        qFatal("no ONDRAVELIX_TEST_HOME: run the tests through ctest");
    return home;
}

// Empties the test's own directories; refuses anything else in every build,
// since emptying a directory that is not the test's would lose real files.
inline void ResetTestHome()
{
    const QString home = TestHome() + QLatin1Char('/');
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString run = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!config.startsWith(home) || !run.startsWith(home))
        qFatal("the settings and runtime directories are not the test's own: run the tests through ctest");
    QDir(config).removeRecursively();
    QDir().mkpath(config);
    QDir(run).removeRecursively();
    QDir().mkpath(run);
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
