#pragma once

class MainWindow;

// What the dictionary has to tell (rules left out of a text, a file refused)
// is shown for a while as a message over the status bar's parts: part 6 is
// rewritten by the reading as soon as the next portion starts, so a notice
// there would not be seen. The notice may come from any thread that speaks.
void ShowDictionaryNotices(MainWindow &window);
void StopDictionaryNotices();
