#pragma once
#include <QColor>

class QWidget;

// The colour chooser of the colour commands, modal over parent: opens at
// initial and returns the chosen colour, or initial when the user cancels.
// The custom colours are the desktop's own palette colours.
QColor PickColor(QWidget *parent, const QColor &initial);
