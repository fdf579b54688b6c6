// The GL context's system side on Windows: WGL's swap control.
#include "platform.h"

#include <windows.h>

namespace platform {

void glSwapInterval(int interval) {
    using SwapInterval = BOOL(WINAPI*)(int);
    // Only a context that offers WGL_EXT_swap_control hands out the function.
    if (!wglGetCurrentContext())
        return;
    if (auto swapInterval = reinterpret_cast<SwapInterval>(wglGetProcAddress("wglSwapIntervalEXT")))
        swapInterval(interval);
}

} // namespace platform
