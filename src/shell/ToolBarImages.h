#pragma once
#include <QIcon>

// The tool bar's image strip: 0-14 the standard actions (from the desktop's
// icon theme, our own drawing where the theme has none), 15-35 our own. A
// button for command c shows image c − 1; the commands past the strip's end
// have images of their own after it (UTF-8: 35).
constexpr int ToolBarImageCount = 36;
QIcon ToolBarImage(int index);
QIcon ToolBarIcon(int command);
