#pragma once

class MainWindow;

// Connects the editor to the main window: its keys go through the accelerator
// table, its position, overwrite and display-font news reach the status bar,
// its right click opens the context menu.
void ConnectEditor(MainWindow &window);
