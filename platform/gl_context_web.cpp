// The page's canvas: the browser chooses its renderer and paces its frames.
#include "platform.h"

namespace platform {

int glDisplayAccelerated(const char*) {
    return -1;
}

void glSwapInterval(int) {}

} // namespace platform
