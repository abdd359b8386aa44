#pragma once

class TMainWindow;

// Connects the editor to the main window: its keys go through the accelerator
// table, its position, overwrite and display-font news reach the status bar,
// its right click opens the context menu.
void ConnectEditor(TMainWindow &window);
