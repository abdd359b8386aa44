#pragma once
#include <cstdint>

// The Windows code page of an RTF \fcharset value; 0 when the charset leaves
// the choice to the document's \ansicpg (1, "default") or is unknown.
int CodePageForCharset(int charset);

// The \fcharset value that names a code page, for the writer's font table.
int CharsetForCodePage(int codePage);

// The Windows-1251 byte of a character, or -1 when the page has none.
int Windows1251ByteFor(char16_t c);
