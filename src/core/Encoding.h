#pragma once
#include <cstdint>

// The code page a document is shown in; the numbers are stored and compared.
// Utf8 is no page of 256 characters: a character takes one to four bytes.
enum Encoding : std::uint8_t { Win1251 = 0, Dos866 = 1, Koi8r = 2, Utf8 = 3 };

// Every encoding, in number order.
inline constexpr Encoding AllEncodings[] = {Win1251, Dos866, Koi8r, Utf8};
