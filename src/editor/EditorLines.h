#pragma once
#include <QString>

// Line ends of any kind become the editor's single block break.
QString ToEditorLines(QString text);
