#pragma once

class MainWindow;

// The code-page part of the status bar and the check marks of commands 19-21
// in the main and the context menu show the document's code page.
void ShowDocumentCodePage(MainWindow &window);

// From now on they follow the document at once: a change of its code page,
// of its format or of its file (a rich document too, which gets no display
// font), whichever menu is or is not opened.
void FollowDocumentCodePage(MainWindow &window);
