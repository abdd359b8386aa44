#pragma once
#include "shell/InstanceChannel.h"
#include "support/ProgramBinary.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>

// Starts the real program binary (built by the same tree) with the test's
// settings and runtime directories.
inline void StartProgram(QProcess &p, const QStringList &args = {})
{
    p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(ProgramBinary(), args);
}

// Waits until a started program listens on the instance socket.
inline bool WaitForInstance(int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (InstanceClient::Connect(InstanceSocketPath(), 200))
            return true;
        QTest::qWait(50);
    }
    return false;
}
