#pragma once
#include <cstddef>

// Asks the system to back a large, not yet touched buffer with huge pages.
// Whole documents are converted in one go; with small pages the page faults of
// a fresh output buffer cost more than the conversion itself.
void PrepareLargeBuffer(void *data, std::size_t size);
