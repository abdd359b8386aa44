#pragma once
#include <QAbstractButton>

// The button that swaps MainWindow for the compact panel. The title bar
// belongs to the window manager, so it sits at the right end of the menu bar
// (a corner widget): a raised face, sunken while held, with a small window
// glyph.
class CompactPanelButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CompactPanelButton(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
