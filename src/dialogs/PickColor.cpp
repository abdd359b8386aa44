#include "dialogs/PickColor.h"
#include "core/AppState.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QColorDialog>
#include <QPalette>

namespace {
std::function<QColor(const QColor &)> &Hook()
{
    static std::function<QColor(const QColor &)> hook;
    return hook;
}
} // namespace

void SetPickColorHook(std::function<QColor(const QColor &)> hook) { Hook() = std::move(hook); }

QColor PickColor(const QColor &initial)
{
    if (Hook())
        return Hook()(initial);
    const QPalette palette = QApplication::palette();
    static const QPalette::ColorRole roles[] = {
        QPalette::Window,     QPalette::WindowText, QPalette::Base,          QPalette::AlternateBase,
        QPalette::Text,       QPalette::Button,     QPalette::ButtonText,    QPalette::BrightText,
        QPalette::Light,      QPalette::Midlight,   QPalette::Dark,          QPalette::Mid,
        QPalette::Shadow,     QPalette::Highlight,  QPalette::HighlightedText, QPalette::ToolTipBase,
    };
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, palette.color(roles[i]));
    const QColor chosen = QColorDialog::getColor(initial, AppState.MainWindow);
    return chosen.isValid() ? chosen : initial;
}
