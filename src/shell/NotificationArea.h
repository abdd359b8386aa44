#pragma once

// Whether the desktop's notification area is a host on the session bus
// (rather than an X11 tray), decided as Qt decides which tray icon it makes:
// a watcher on the bus with a host registered.
bool NotificationAreaOnDBus();
