#pragma once
#include <QColor>
#include <QString>

#include <unordered_map>
#include <vector>

struct RtfFont {
    QString name;
    int charset = -1; // -1: none given
    int codePage = 0; // from \cpg; 0: none given
};

// The font and colour tables of a document being read.
struct RtfTables {
    std::unordered_map<int, RtfFont> fonts;
    std::vector<QColor> colors; // index 0 may be invalid: the automatic colour
    int defaultFont = 0;
    int ansiCodePage = 1252;

    const RtfFont *font(int number) const
    {
        const auto it = fonts.find(number < 0 ? defaultFont : number);
        return it == fonts.end() ? nullptr : &it->second;
    }
    QColor color(int index) const
    {
        return index > 0 && index < static_cast<int>(colors.size()) ? colors[index] : QColor();
    }
};
