#pragma once
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

// Each test program runs with its own settings and runtime directories (set
// by ctest). ResetTestHome() empties them, so each case starts as a fresh user.
inline QString TestHome()
{
    const QString home = qEnvironmentVariable("ONDRAVELIX_TEST_HOME");
    if (home.isEmpty())
        qFatal("ONDRAVELIX_TEST_HOME is not set: run the tests through ctest");
    return home;
}

inline void ResetTestHome()
{
    // Checked in every build: an unset variable is an empty path, which names
    // the current directory, and that must never be emptied.
    const QString home = TestHome();
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString run = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!config.startsWith(home) || !run.startsWith(home))
        qFatal("XDG_CONFIG_HOME and XDG_RUNTIME_DIR must lie in ONDRAVELIX_TEST_HOME: run the tests through ctest");
    QDir(config).removeRecursively();
    QDir().mkpath(config);
    QDir(run).removeRecursively();
    QDir().mkpath(run);
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
