#pragma once
#include <cstdint>

// Where the text of a group goes.
enum class RtfDestination : std::uint8_t {
    Text,       // the document
    Skip,       // ignored with everything nested in it
    UprSkip,    // the 8-bit half of \upr: ignored until its \ud part
    FontTable,
    ColorTable,
};

struct RtfCharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    std::int8_t vertical = 0; // 1 superscript, -1 subscript
    int fontSize = 24;        // half-points
    int font = -1;            // font number; -1 means the \deff font
    int foreground = 0;       // colour table index; 0 is automatic
    int background = 0;
    bool operator==(const RtfCharState &) const = default;
};

struct RtfParaState {
    std::uint8_t align = 0; // 0 left, 1 centre, 2 right, 3 justified
    bool inTable = false;
    int leftIndent = 0;     // twips
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    bool operator==(const RtfParaState &) const = default;
};

// Everything a group restores when it closes.
struct RtfGroupState {
    RtfCharState chr;
    RtfParaState para;
    int uc = 1;            // fallback characters after \uN
    int codePage = 1252;   // of the current font
    RtfDestination dest = RtfDestination::Text;
    RtfDestination uprOuter = RtfDestination::Text; // where \ud text goes inside \upr
};
