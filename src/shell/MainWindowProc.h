#pragma once

// The one dispatcher every user action ends in: menu items, accelerators, tool
// bar and panel buttons, the tray menu, hotkeys and a second start's command
// line all arrive here as a command number. Runs on the main thread only.
void MainWindowProc(int command);
