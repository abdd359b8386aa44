#pragma once
#include "core/Encoding.h"

#include <array>
#include <cstdint>

// What each byte of a page is shown as in the editor. The three published
// pages, with the bytes they leave to control functions made visible:
// - 0x00..0x1F except TAB, LF and CR show as the Control Pictures U+2400..U+241F
//   and 0x7F as U+2421. Raw controls are invisible or dropped by text widgets
//   (NUL ends strings, U+FDD0/U+FDD1 are frame marks); the pictures are ordinary
//   printable characters, so the byte stays visible and comes back unchanged.
// - TAB, LF and CR map to themselves; the editor keeps line ends itself.
// - Windows-1251 leaves 0x98 unassigned: it shows as U+FFFD, which no other byte
//   of that page produces.
// Every table holds 256 distinct characters, so each has an exact inverse.
// Utf8 has no such table: for it these give the half below 0x80, which all
// pages share, with Windows-1251's high half, which does not apply.
const std::array<char16_t, 256> &DisplayGlyphs(Encoding e);

// The inverse of DisplayGlyphs: the byte shown as c, or the page's filler ("?";
// 0x94 for KOI8-R) when the page cannot hold c.
std::uint8_t DisplayByte(char16_t c, Encoding e);
const std::array<std::uint8_t, 65536> &DisplayBytes(Encoding e);

// What other programs read for a byte: the published page with control bytes
// as they are, and Windows-1251's unassigned 0x98 as U+0098 (as the system's
// own conversion gives it).
const std::array<char16_t, 256> &SystemGlyphs(Encoding e);
const std::array<std::uint8_t, 65536> &SystemBytes(Encoding e);

// The filler byte of a page: what a character it cannot hold becomes.
constexpr std::uint8_t FillerByte(Encoding e) { return e == Koi8r ? 0x94 : 0x3F; }
