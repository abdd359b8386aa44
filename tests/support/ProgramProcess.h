#pragma once
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Starts the real program binary (built by the same tree) with the test's
// settings and runtime directories.
inline QString ProgramBinary()
{
    return qEnvironmentVariable("ONDRAVELIX_BINARY");
}

inline void StartProgram(QProcess &p, const QStringList &args = {})
{
    p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(ProgramBinary(), args);
}
