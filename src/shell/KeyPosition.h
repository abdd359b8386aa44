#pragma once
#include <QChar>
#include <Qt>

// Where a key sits, told by the Latin key of the same place: the letters of
// the standard Russian layout give the Latin key they share (Ф → A, Ж → ;),
// every other key code stays as it is. Lets a key match by its cap in the
// English and in the Russian layout alike.
Qt::Key LatinKeyOf(int key);

// The same for a character: its upper case, then its place.
Qt::Key KeyPositionOf(QChar c);
