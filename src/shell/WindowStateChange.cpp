#include "shell/WindowStateChange.h"

namespace {
constexpr Qt::WindowStates Sized = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
}

bool IsNewlyMinimized(Qt::WindowStates before, Qt::WindowStates now)
{
    return !(before & Qt::WindowMinimized) && (now & Qt::WindowMinimized);
}

std::optional<int> ShowWindowForStateChange(Qt::WindowStates before, Qt::WindowStates now)
{
    if (now & Qt::WindowMinimized)
        return std::nullopt;
    if ((now & Qt::WindowMaximized) && !(before & Qt::WindowMaximized))
        return 3;
    if (!(now & Sized) && (before & (Qt::WindowMinimized | Qt::WindowMaximized)))
        return 9;
    return std::nullopt;
}
