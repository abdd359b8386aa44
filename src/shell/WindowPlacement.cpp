#include "shell/WindowPlacement.h"
#include "core/SettingsStore.h"

#include <QWidget>
#include <QtEndian>

namespace {
constexpr std::uint32_t SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3;

void Put(QByteArray &b, int offset, std::int32_t v)
{
    qToLittleEndian<std::int32_t>(v, b.data() + offset);
}
std::int32_t Get(const QByteArray &b, int offset)
{
    return qFromLittleEndian<std::int32_t>(b.constData() + offset);
}
} // namespace

QByteArray EncodeWindowPlacement(const WindowPlacement &p)
{
    QByteArray b(WindowPlacementSize, '\0');
    Put(b, 0, WindowPlacementSize);
    Put(b, 4, std::int32_t(p.flags));
    Put(b, 8, std::int32_t(p.showCmd));
    Put(b, 12, p.minPosition.x());
    Put(b, 16, p.minPosition.y());
    Put(b, 20, p.maxPosition.x());
    Put(b, 24, p.maxPosition.y());
    Put(b, 28, p.normal.left());
    Put(b, 32, p.normal.top());
    Put(b, 36, p.normal.left() + p.normal.width());
    Put(b, 40, p.normal.top() + p.normal.height());
    return b;
}

std::optional<WindowPlacement> DecodeWindowPlacement(const QByteArray &b)
{
    if (b.size() != WindowPlacementSize)
        return std::nullopt;
    WindowPlacement p;
    p.flags = std::uint32_t(Get(b, 4));
    p.showCmd = std::uint32_t(Get(b, 8));
    p.minPosition = {Get(b, 12), Get(b, 16)};
    p.maxPosition = {Get(b, 20), Get(b, 24)};
    const int left = Get(b, 28), top = Get(b, 32), right = Get(b, 36), bottom = Get(b, 40);
    p.normal = QRect(QPoint(left, top), QSize(right - left, bottom - top));
    return p;
}

WindowPlacement PlacementOf(const QWidget &window)
{
    WindowPlacement p;
    p.showCmd = window.isMaximized() ? SW_SHOWMAXIMIZED
                : window.isMinimized() ? SW_SHOWMINIMIZED
                                       : SW_SHOWNORMAL;
    p.normal = window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
    return p;
}

void SaveWindowPlacement(const QWidget &window)
{
    WriteSettingBlock(QStringLiteral("WindowPos"), EncodeWindowPlacement(PlacementOf(window)));
}

int RestoreWindowPlacement(QWidget &window, bool saveWindowsPos)
{
    const auto stored = ReadSettingBlock(QStringLiteral("WindowPos"));
    const auto p = stored ? DecodeWindowPlacement(*stored) : std::nullopt;
    if (!p || !saveWindowsPos) {
        window.show();
        return 5;
    }
    const int showCmd = int(ReadSettingDword(QStringLiteral("ShowWindow"), 5));
    // A rectangle that cannot be a window leaves the default geometry.
    if (p->normal.width() > 0 && p->normal.height() > 0)
        window.setGeometry(p->normal);
    switch (showCmd) {
    case 0:
        break;   // hidden: only the tray icon shows the program
    case 3:
        window.showMaximized();
        break;
    case 9:
        window.showNormal();
        break;
    default:
        window.show();
        break;
    }
    return showCmd;
}
