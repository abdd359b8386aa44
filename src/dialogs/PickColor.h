#pragma once
#include <QColor>
#include <functional>

// The colour chooser of the colour commands: opens at initial and returns the
// chosen colour, or initial when the user cancels. The custom colours are the
// desktop's own palette colours.
QColor PickColor(const QColor &initial);

// Tests answer the chooser instead of a user.
void SetPickColorHook(std::function<QColor(const QColor &initial)> hook);
