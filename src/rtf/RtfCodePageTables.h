#pragma once

// Built-in tables for the code pages that must decode on every system,
// whatever text codecs the Qt build carries. Windows-1251 is the program's
// own page and comes from the encodings' table.
extern const char16_t kWindows1250High[128];
extern const char16_t kWindows1252High[128];
extern const char16_t kWindows1253High[128];
