#include "shell/CompactPanelButton.h"

#include <QPainter>
#include <algorithm>
#include <qdrawutil.h>

namespace {

// A caption button's face; the widget is as high as the menu bar's items, so
// that the face sits in the middle of the bar.
constexpr QSize Face(16, 14);
constexpr int RightGap = 2;

} // namespace

CompactPanelButton::CompactPanelButton(QWidget *parent) : QAbstractButton(parent)
{
    setText(QStringLiteral("Компактная панель"));
    setAccessibleName(QStringLiteral("Компактная панель"));
    setToolTip(QStringLiteral("Компактная панель"));
    setFocusPolicy(Qt::NoFocus);   // a caption button takes no focus
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize CompactPanelButton::sizeHint() const
{
    return {Face.width() + RightGap, std::max(Face.height(), fontMetrics().height() + 4)};
}

void CompactPanelButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool pressed = isDown();
    const QRect r(QPoint(0, (height() - Face.height()) / 2), Face);
    qDrawWinButton(&p, r, palette(), pressed, &palette().brush(QPalette::Button));
    // The glyph: a bar a fifth of the face in from each side and a third
    // from top and bottom, moved by a pixel while pressed. Edges as
    // [left, right) and [top, bottom).
    int left = r.left() + 1, top = r.top() + 1, right = r.right() + 1 - 2, bottom = r.bottom() + 1 - 2;
    if (pressed) {
        ++left, ++top, ++right, ++bottom;
    }
    const int w = right - left;
    const int h = bottom - top;
    // drawRect's outline covers one pixel more than the rectangle's size.
    const QRect glyph(left + w / 5, top + h / 3, (right - w / 5) - (left + w / 5) - 1,
                      (bottom - h / 3) - (top + h / 3) - 1);
    p.setPen(palette().color(QPalette::ButtonText));
    p.setBrush(palette().brush(QPalette::Button));
    p.drawRect(glyph);
}
