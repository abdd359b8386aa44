#pragma once
#include "core/Encoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Cyrillic letters written in Latin letters by GOST 7.79-2000, system B (the
// one without diacritics: щ -> shh, ы -> y`, ц -> c before i, e, y, j and cz
// elsewhere). Russian, Ukrainian, Belarusian and Macedonian letters; Serbian
// ђ and ћ, which the standard leaves to the Serbian Latin alphabet, and every
// other character stay as they are. A capital becomes a capital; one written
// with several letters is all capitals inside a word of capitals (ЩИ -> SHHI,
// Щи -> Shhi).
QString TransliterateCyrillic(QStringView text);

// The same on a document's bytes in encoding e: only the letters change,
// every other byte stays.
QByteArray TransliterateBytes(QByteArrayView bytes, Encoding e);
