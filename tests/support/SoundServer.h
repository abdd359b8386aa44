#pragma once
// The private sound server of a test run under scripts/with-pulse, killed
// outright as a crash would and started again on the same socket.
#include <QProcess>
#include <QString>
#include <QtGlobal>

inline bool ControlSoundServer(const char *what)
{
    const QString control = qEnvironmentVariable("ONDRAVELIX_PULSE_CONTROL");
    if (control.isEmpty())
        return false;
    return QProcess::execute(control, {QString::fromLatin1(what)}) == 0;
}

inline bool KillSoundServer() { return ControlSoundServer("--kill-server"); }
inline bool StartSoundServer() { return ControlSoundServer("--start-server"); }
