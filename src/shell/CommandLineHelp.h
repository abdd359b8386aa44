#pragma once
#include <QString>

QString CommandLineHelpCaption();
// The help text with the line breaks of this platform.
QString CommandLineHelpText();
// The options of a start without a window, which "--help" adds to it.
QString ExportHelpText();

// The help box; without a graphical application (no display) the text goes
// to stdout instead.
void ShowCommandLineHelp();
// "--help" and "--version" answer on stdout, as terminal users expect.
void PrintCommandLineHelp();
void PrintVersion();
