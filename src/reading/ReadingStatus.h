#pragma once
#include <QString>

// Status bar part 6 while the engine sounds: " Читает:  " and the mode's name.
QString ReadingStatusText();
void ShowReadingStatus(const QString &text);
