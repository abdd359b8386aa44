#pragma once
#include "shell/CommandLine.h"

class MainWindow;

// What an action of the command line does in the instance that performs it,
// whether it came from this process's own arguments or from a second start.
void PerformCommandLineAction(MainWindow &window, const CommandLineAction &action);

// A file handed over: stop reading, ask about the current document, load the
// file (rich text when its path contains ".rtf", compared case-sensitively).
void ReceiveFile(MainWindow &window, const QString &path);
