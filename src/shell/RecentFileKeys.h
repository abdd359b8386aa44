#pragma once

class MainWindow;

// Ctrl+0 … Ctrl+9 open the recent files wherever the focus is in the main
// window: in the editor (which takes its own keys first), the engine list, the
// sliders. Every other accelerator still acts in the editor only.
void AddRecentFileKeys(MainWindow &window);
