#pragma once

class MainWindow;

// Tool bar along the top, status bar along the bottom, MediaBar as a narrow
// column at the right between them (only with speech), the editor filling
// the rest. Hidden bars take no room.
void LayoutWindows(MainWindow &window);
