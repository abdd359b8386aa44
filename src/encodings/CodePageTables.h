#pragma once
#include "core/Encoding.h"

#include <array>
#include <cstdint>

// The four conversion tables between the single-byte pages, indexed by (byte - 0x80). Bytes below 0x80 are
// never looked up: every page shares ASCII.
using HighHalfTable = std::array<std::uint8_t, 128>;

extern const HighHalfTable Dos866FromWin1251;
extern const HighHalfTable Win1251FromDos866;
extern const HighHalfTable Koi8rFromWin1251;
extern const HighHalfTable Win1251FromKoi8r;

// The table from Windows-1251 into `to` and back; nullptr for Win1251 itself
// and for Utf8, which no table of bytes can convert.
const HighHalfTable *TableFromWin1251(Encoding to);
const HighHalfTable *TableToWin1251(Encoding from);
