// The GL context's system side on Windows: the pixel format's renderer and WGL's swap control.
#include "platform.h"

#include <windows.h>

namespace platform {

int glDisplayAccelerated(const char*) {
    // The format a show window would get, described without a context: Windows' own software
    // renderer marks its formats generic (and not accelerated).
    PIXELFORMATDESCRIPTOR wanted{};
    wanted.nSize = sizeof wanted;
    wanted.nVersion = 1;
    wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    wanted.iPixelType = PFD_TYPE_RGBA;
    wanted.cColorBits = 24;
    wanted.cDepthBits = 16;
    HDC screen = GetDC(nullptr);
    if (!screen)
        return -1;
    PIXELFORMATDESCRIPTOR found{};
    const int format = ChoosePixelFormat(screen, &wanted);
    const bool described =
        format > 0 && DescribePixelFormat(screen, format, sizeof found, &found) > 0;
    ReleaseDC(nullptr, screen);
    if (!described)
        return -1;
    const bool generic = (found.dwFlags & PFD_GENERIC_FORMAT) != 0;
    return generic && !(found.dwFlags & PFD_GENERIC_ACCELERATED) ? 0 : 1;
}

void glSwapInterval(int interval) {
    using SwapInterval = BOOL(WINAPI*)(int);
    // Only a context that offers WGL_EXT_swap_control hands out the function.
    if (!wglGetCurrentContext())
        return;
    const PROC found = wglGetProcAddress("wglSwapIntervalEXT");
    if (found != nullptr)
        reinterpret_cast<SwapInterval>(reinterpret_cast<void (*)()>(found))(interval);
}

} // namespace platform
