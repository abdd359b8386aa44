#pragma once
#include <QString>
#include <cstdint>

// The texts of the status bar's parts, every one beginning with a space.

// A count of characters: whole up to 32768, then Kb, above 1048576 Mb, with
// one rounded decimal and a point.
QString FormatSize(std::int64_t n);
// " line [lines] : column [line length]"
QString FormatPosition(std::uint32_t line, std::uint32_t lines, std::uint32_t column, std::uint32_t length);
// The caret's share of the document, " p %"; 0 for an empty document.
QString FormatPercent(std::int64_t caret, std::int64_t length);
