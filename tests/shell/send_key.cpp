// Test helper: waits for a top-level window with the given title to be shown, then sends it
// one key press and release, or with KEYSYM WM_DELETE_WINDOW the window manager's request to
// close it, and prints the window's size as WxH. Usage: send_key TITLE KEYSYM [SECONDS]
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// The search is depth first: each child is tested before anything beneath it, and the first match
// ends the walk. The parent itself is never tested, and 0 means no match.
Window findWindow(Display* display, Window parent, const char* title) {
    Window root = 0, ignored = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, parent, &root, &ignored, &children, &count) == 0)
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes;
        // IsViewable requires the window and its ancestors to be mapped, so a window with the
        // right title that is not shown yet is passed over and main's next round tries again.
        if (XFetchName(display, children[i], &name) != 0 && name != nullptr &&
            std::strcmp(name, title) == 0 &&
            XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable)
            found = children[i];
        // XFetchName allocates the string, so it is freed whether or not it matched.
        if (name != nullptr)
            XFree(name);
        // Window managers often reparent a program's window into a frame of their own, so the
        // titled window may lie deeper than the root's direct children.
        if (found == 0)
            found = findWindow(display, children[i], title);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

void sendKey(Display* display, Window window, KeySym keysym) {
    XKeyEvent event{};
    event.display = display;
    event.window = window;
    event.root = DefaultRootWindow(display);
    event.subwindow = None;
    event.time = CurrentTime;
    event.same_screen = True;
    // The event's state stays 0, so no modifier is held: keysym A arrives as the A key without
    // Shift.
    event.keycode = XKeysymToKeycode(display, keysym);
    event.type = KeyPress;
    // With propagation on, a key event that no client has selected on this window goes on to its
    // ancestors.
    XSendEvent(display, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&event));
    event.type = KeyRelease;
    XSendEvent(display, window, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&event));
    XFlush(display);
}

// What a window manager sends when the user closes the window.
void sendClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 makes the receiver read the data as longs, which is how l[0] and l[1] are filled
    // below.
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // An empty mask sends the event to the client that created the window, whatever events it has
    // selected.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: send_key TITLE KEYSYM [SECONDS]\n");
        return 2;
    }
    bool close = std::strcmp(argv[2], "WM_DELETE_WINDOW") == 0;
    // NoSymbol is also what XStringToKeysym returns for an unknown name, so the check below has to
    // look at close as well.
    KeySym keysym = close ? NoSymbol : XStringToKeysym(argv[2]);
    int seconds = argc > 3 ? std::atoi(argv[3]) : 30;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr || (keysym == NoSymbol && !close)) {
        std::fprintf(stderr, "send_key: no display or unknown key\n");
        return 2;
    }
    // The steady clock keeps the wait the same length if the system time is changed meanwhile.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        Window window = findWindow(display, DefaultRootWindow(display), argv[1]);
        if (window != 0) {
            XWindowAttributes attributes;
            // The size is read before anything is sent, because the window may be gone once it has
            // handled the key or the close request.
            if (XGetWindowAttributes(display, window, &attributes) != 0)
                std::printf("%dx%d\n", attributes.width, attributes.height);
            if (close)
                sendClose(display, window);
            else
                sendKey(display, window, keysym);
            XCloseDisplay(display);
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::fprintf(stderr, "send_key: no window titled \"%s\"\n", argv[1]);
    XCloseDisplay(display);
    return 1;
}
