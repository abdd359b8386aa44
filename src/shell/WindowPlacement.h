#pragma once
#include <QByteArray>
#include <QList>
#include <QRect>
#include <cstdint>
#include <optional>

class QWidget;

// The stored "WindowPos" block: 44 bytes, little-endian 32-bit fields.
struct WindowPlacement {
    std::uint32_t flags = 0;
    std::uint32_t showCmd = 1;
    QPoint minPosition{-1, -1};
    QPoint maxPosition{-1, -1};
    QRect normal;   // left, top, right, bottom are stored; right/bottom exclusive
};

constexpr int WindowPlacementSize = 44;

QByteArray EncodeWindowPlacement(const WindowPlacement &p);
// Coordinates beyond any screen are held to +-2^24 and sizes to 0..2^24, so
// that nothing computed from them overflows.
std::optional<WindowPlacement> DecodeWindowPlacement(const QByteArray &bytes);

// The stored rectangle made fit for the screens, given their available areas
// (the primary first) and the height of a title bar: no larger than the area
// of the screen it lies on most (the primary when on none), and moved the
// least way that shows a hold of its title bar on some screen.
QRect FitWindowRect(QRect normal, const QList<QRect> &areas, int titleBar);

WindowPlacement PlacementOf(const QWidget &window);

// "WindowPos" at exit, whatever "SaveWindowsPos" says.
void SaveWindowPlacement(const QWidget &window);
// Start-up: the stored placement with the show state of "ShowWindow" when
// "SaveWindowsPos" is on, else simply shown. Returns the show command used.
int RestoreWindowPlacement(QWidget &window, bool saveWindowsPos);
