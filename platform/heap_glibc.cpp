/*
 * Trims the allocator's free memory through glibc, asking for no padding.
 */
#include "platform.h"

#include <malloc.h>

void heapTrim() {
    malloc_trim(0);
}
