// The GL context's system side on Linux: GLX's renderer query and swap control.
#include "platform.h"

#include <GL/glx.h>
#include <GL/glxext.h>

#include <cstring>

namespace platform {

namespace {

// Whether a space-separated extension list names extension exactly.
bool listed(const char* list, const char* extension) {
    const size_t length = std::strlen(extension);
    for (const char* at = list; at && (at = std::strstr(at, extension)); at += length) {
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends)
            return true;
    }
    return false;
}

template <typename Function> Function glxFunction(const char* name) {
    return reinterpret_cast<Function>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

} // namespace

int glDisplayAccelerated(const char* displayName) {
    // A connection of its own: freeglut does not hand out its display. It stays open for the
    // process's life: closed before the window's connection exists, it would be a server's last
    // client, and a server that resets then (Xvfb does) refuses the window's connection.
    static Display* display = XOpenDisplay(displayName);
    if (!display)
        return -1;
    const int screen = DefaultScreen(display);
    int accelerated = -1;
    unsigned int value = 0;
    if (listed(glXQueryExtensionsString(display, screen), "GLX_MESA_query_renderer"))
        if (auto query =
                glxFunction<PFNGLXQUERYRENDERERINTEGERMESAPROC>("glXQueryRendererIntegerMESA"))
            if (query(display, screen, 0, GLX_RENDERER_ACCELERATED_MESA, &value))
                accelerated = value != 0 ? 1 : 0;
    return accelerated;
}

void glSwapInterval(int interval) {
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !drawable)
        return;
    const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    // EXT takes 0 for no sync; SGI's refuses 0, so it only ever turns sync on.
    if (listed(extensions, "GLX_EXT_swap_control")) {
        if (auto swapInterval = glxFunction<PFNGLXSWAPINTERVALEXTPROC>("glXSwapIntervalEXT"))
            swapInterval(display, drawable, interval);
    } else if (listed(extensions, "GLX_MESA_swap_control")) {
        if (auto swapInterval = glxFunction<PFNGLXSWAPINTERVALMESAPROC>("glXSwapIntervalMESA"))
            swapInterval(static_cast<unsigned>(interval));
    } else if (interval > 0 && listed(extensions, "GLX_SGI_swap_control")) {
        if (auto swapInterval = glxFunction<PFNGLXSWAPINTERVALSGIPROC>("glXSwapIntervalSGI"))
            swapInterval(interval);
    }
}

} // namespace platform
