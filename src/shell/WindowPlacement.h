#pragma once
#include <QByteArray>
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
std::optional<WindowPlacement> DecodeWindowPlacement(const QByteArray &bytes);

WindowPlacement PlacementOf(const QWidget &window);

// "WindowPos" at exit, whatever "SaveWindowsPos" says.
void SaveWindowPlacement(const QWidget &window);
// Start-up: the stored placement with the show state of "ShowWindow" when
// "SaveWindowsPos" is on, else simply shown. Returns the show command used.
int RestoreWindowPlacement(QWidget &window, bool saveWindowsPos);
