/*
 * Releases unused heap memory through the C runtime, ignoring the result.
 */
#include "platform.h"

#include <malloc.h>

void heapTrim() {
    _heapmin();
}
