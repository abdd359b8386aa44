#pragma once
#include <Qt>
#include <optional>

// What a change of the window's state means for "ShowWindow", whoever made
// it (the window manager's buttons, its window menu, F4, command 28).

// The window has just been minimized.
bool IsNewlyMinimized(Qt::WindowStates before, Qt::WindowStates now);

// 3 when it has just been maximized; 9 when it is back to its normal size
// from maximized or minimized; nothing otherwise (a minimize writes nothing,
// and a window coming back from minimized to maximized keeps what it had).
std::optional<int> ShowWindowForStateChange(Qt::WindowStates before, Qt::WindowStates now);
