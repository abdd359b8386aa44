#include "shell/WindowPlacement.h"
#include "core/SettingsStore.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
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

constexpr std::int64_t Far = std::int64_t(1) << 24;

int Coordinate(std::int64_t v) { return int(qBound(-Far, v, Far)); }
int Extent(std::int64_t v) { return int(qBound(std::int64_t(0), v, Far)); }

// Enough of the title bar to take hold of the window by.
int Grip(const QRect &r, int titleBar) { return qMin(r.width(), 4 * titleBar); }

bool CanBeHeld(const QRect &r, const QRect &area, int titleBar)
{
    const QRect seen = QRect(r.left(), r.top() - titleBar, r.width(), titleBar) & area;
    return seen.height() == titleBar && seen.width() >= Grip(r, titleBar);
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
    const std::int64_t left = Get(b, 28), top = Get(b, 32), right = Get(b, 36), bottom = Get(b, 40);
    p.normal = QRect(Coordinate(left), Coordinate(top), Extent(right - left), Extent(bottom - top));
    return p;
}

QRect FitWindowRect(QRect r, const QList<QRect> &areas, int titleBar)
{
    if (areas.isEmpty() || r.isEmpty())
        return r;
    QRect area = areas.first();
    std::int64_t most = 0;
    for (const QRect &a : areas) {
        const QRect common = r & a;
        const std::int64_t size = std::int64_t(common.width()) * common.height();
        if (size > most) {
            most = size;
            area = a;
        }
    }
    r.setSize(QSize(qMin(r.width(), area.width()), qMax(1, qMin(r.height(), area.height() - titleBar))));
    for (const QRect &a : areas)
        if (CanBeHeld(r, a, titleBar))
            return r;
    const int grip = Grip(r, titleBar);
    r.moveTo(qBound(area.left() - r.width() + grip, r.left(), area.right() + 1 - grip),
             qMin(qMax(r.top(), area.top() + titleBar), area.bottom() + 1));
    return r;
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
    if (p->normal.width() > 0 && p->normal.height() > 0) {
        QList<QRect> areas;
        for (const QScreen *screen : QGuiApplication::screens())
            areas << screen->availableGeometry();
        window.setGeometry(FitWindowRect(p->normal, areas, window.style()->pixelMetric(QStyle::PM_TitleBarHeight)));
    }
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
