#pragma once
#include "encodings/CodePageTables.h"

#include <cstddef>

// out[i] = in[i] < 0x80 ? in[i] : table[in[i] - 0x80] for i < n. in and out may
// be the same buffer. Vectorised where the processor allows, since it runs over
// whole documents on load and over every spoken portion.
void TranslateHighBytes(const std::uint8_t *in, std::uint8_t *out, std::size_t n,
                        const HighHalfTable &table);
