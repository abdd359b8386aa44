#pragma once
#include "core/Command.h"

#include <QString>

// What a tool bar button's tip shows: its command's menu text with the
// mnemonic marks taken out and the key name set apart.
QString ToolTipText(Command command);

// What a shown tip says: the menu text up to the key name, keeping only the
// spaces and what lies from "a" up in Windows-1251 (so no "&", digits,
// punctuation or capital Latin letters); the code-page buttons have phrases
// of their own.
QString SpokenTipText(Command command);
