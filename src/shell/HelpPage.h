#pragma once
#include <QString>

class UiHost;

// The help page of the resources with this user's own settings and
// dictionary paths filled in.
QString HelpPageText();

// Writes the page where the desktop's browser can read it (the runtime
// directory) and returns its path; empty when it cannot be written.
QString WriteHelpPage();

// Command 24 (F1): the page in the desktop's browser. When it cannot be
// written or no browser starts, a message says so and names the file.
void OpenHelpPage(UiHost &host);
