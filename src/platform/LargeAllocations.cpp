#include "platform/LargeAllocations.h"

#include <malloc.h>

void ReturnLargeBlocksAtOnce()
{
    // glibc raises its threshold for mapping a block of its own to the size of
    // the largest block freed, so after the first freed piece of a large open
    // every later piece comes from an arena that keeps it: 7-12 MB held while
    // a 28 MB file is in the editor. A fixed threshold keeps the mapping.
    mallopt(M_MMAP_THRESHOLD, 512 * 1024);
}
