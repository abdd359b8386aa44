#pragma once
#include <QLocale>

// Qt's own texts (the file, colour and message dialogs, the standard buttons,
// the editors' context menus) in Russian when the locale is Russian, as the
// program's own texts are. True when they were loaded. Once per process.
bool LoadQtTranslations(const QLocale &locale = QLocale::system());
