#pragma once
#include <QByteArray>

// A file half written is not to outlive the process: SIGINT, SIGTERM and
// SIGHUP remove the file named here, then end the process as the signal
// would have. One file at a time.

// Installs the handlers; until then the name is only kept.
void RemoveOnTerminationSignals();
// The file to remove (its name as the system spells it); empty: none.
void SetFileToRemoveOnTermination(const QByteArray &path);
