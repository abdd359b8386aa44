#include "dialogs/PickColor.h"

#include <QApplication>
#include <QColorDialog>
#include <QPalette>

QColor PickColor(QWidget *parent, const QColor &initial)
{
    const QPalette palette = QApplication::palette();
    static const QPalette::ColorRole roles[] = {
        QPalette::Window,     QPalette::WindowText, QPalette::Base,          QPalette::AlternateBase,
        QPalette::Text,       QPalette::Button,     QPalette::ButtonText,    QPalette::BrightText,
        QPalette::Light,      QPalette::Midlight,   QPalette::Dark,          QPalette::Mid,
        QPalette::Shadow,     QPalette::Highlight,  QPalette::HighlightedText, QPalette::ToolTipBase,
    };
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, palette.color(roles[i]));
    const QColor chosen = QColorDialog::getColor(initial, parent);
    return chosen.isValid() ? chosen : initial;
}
