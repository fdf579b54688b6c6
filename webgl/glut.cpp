// A small GLUT for the browser: the window is the page's canvas (sized by the page, its drawing
// buffer kept at its size on screen), the callbacks run from emscripten's main loop on the
// browser's animation frames, keys come from the window's key events.
#include "gl_fixed.h"

#include <GL/freeglut.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* canvas = "#canvas";

struct Glut {
    void (*display)() = nullptr;
    void (*idle)() = nullptr;
    void (*reshape)(int, int) = nullptr;
    void (*keyboard)(unsigned char, int, int) = nullptr;
    void (*special)(int, int, int) = nullptr;
    void (*visibility)(int) = nullptr;
    void (*close)() = nullptr;
    bool redisplay = false;
    bool visible = true;
    bool visibilityTold = false;
    int width = 0;
    int height = 0;
    bool reshapeTold = false; // the reshape callback has had the canvas's present size
    bool leave = false;       // glutLeaveMainLoop was called
    // Keys pressed since the last frame, GLUT's key (true) or special key code (false).
    std::vector<std::pair<bool, int>> keys;
};

Glut glut;

// The drawing buffer follows the canvas's size on the page, in device pixels.
void followCanvasSize() {
    double cssWidth = 0;
    double cssHeight = 0;
    emscripten_get_element_css_size(canvas, &cssWidth, &cssHeight);
    double ratio = emscripten_get_device_pixel_ratio();
    int width = int(cssWidth * ratio + 0.5);
    int height = int(cssHeight * ratio + 0.5);
    if (width < 1 || height < 1)
        return;
    if (width == glut.width && height == glut.height)
        return;
    glut.width = width;
    glut.height = height;
    glut.reshapeTold = false;
    // Setting a size reallocates the buffer even when it is the same: the page sizes the canvas
    // before the context is made, so that the first frame need not.
    int bufferWidth = 0;
    int bufferHeight = 0;
    emscripten_get_canvas_element_size(canvas, &bufferWidth, &bufferHeight);
    if (bufferWidth != width || bufferHeight != height)
        emscripten_set_canvas_element_size(canvas, width, height);
}

// Keys reach the program from the frame, as GLUT's loop hands out events: a key that ends the
// program (Escape) then exits from the main loop, which takes an exit in its stride.
void dispatchKeys() {
    auto keys = std::move(glut.keys);
    glut.keys.clear();
    for (auto [ascii, code] : keys) {
        if (ascii && glut.keyboard)
            glut.keyboard(static_cast<unsigned char>(code), 0, 0);
        else if (!ascii && glut.special)
            glut.special(code, 0, 0);
    }
}

void runCallbacks() {
    followCanvasSize();
    if (!glut.reshapeTold && glut.reshape) {
        glut.reshapeTold = true;
        glut.reshape(glut.width, glut.height);
    }
    if (!glut.visibilityTold && glut.visibility) {
        glut.visibilityTold = true;
        glut.visibility(glut.visible ? GLUT_VISIBLE : GLUT_NOT_VISIBLE);
    }
    dispatchKeys();
    if (glut.idle)
        glut.idle();
    if (glut.redisplay && glut.display) {
        glut.redisplay = false;
        glut.display();
    }
}

// The browser's main loop keeps the runtime alive; while the program's callbacks run it lets go,
// so that an exit() from one of them (Escape, the show's end) ends the runtime for real: static
// destructors close the sound, and the page hears of the exit.
void frame() {
    EM_ASM({ runtimeKeepalivePop(); });
    runCallbacks();
    glFixedEndFrame();
    // A way out asked the loop to end: the program's teardown is what follows the loop.
    if (glut.leave) {
        emscripten_cancel_main_loop();
        std::exit(0);
    }
    EM_ASM({ runtimeKeepalivePush(); });
}

struct NamedKey {
    const char* name;
    int code;
};

constexpr NamedKey asciiKeys[] = {
    {"Escape", 27}, {"Enter", 13}, {"Backspace", 8}, {"Tab", 9}, {"Delete", 127}};
constexpr NamedKey specialKeys[] = {
    {"F1", GLUT_KEY_F1},          {"F2", GLUT_KEY_F2},          {"F3", GLUT_KEY_F3},
    {"F4", GLUT_KEY_F4},          {"F5", GLUT_KEY_F5},          {"F6", GLUT_KEY_F6},
    {"F7", GLUT_KEY_F7},          {"F8", GLUT_KEY_F8},          {"F9", GLUT_KEY_F9},
    {"F10", GLUT_KEY_F10},        {"F11", GLUT_KEY_F11},        {"F12", GLUT_KEY_F12},
    {"ArrowLeft", GLUT_KEY_LEFT}, {"ArrowUp", GLUT_KEY_UP},     {"ArrowRight", GLUT_KEY_RIGHT},
    {"ArrowDown", GLUT_KEY_DOWN}, {"PageUp", GLUT_KEY_PAGE_UP}, {"PageDown", GLUT_KEY_PAGE_DOWN},
    {"Home", GLUT_KEY_HOME},      {"End", GLUT_KEY_END},        {"Insert", GLUT_KEY_INSERT}};

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    const char* key = event->key;
    if (std::strlen(key) == 1 && static_cast<unsigned char>(key[0]) < 128) {
        glut.keys.push_back({true, static_cast<unsigned char>(key[0])});
        return EM_FALSE;
    }
    for (const NamedKey& k : asciiKeys) {
        if (std::strcmp(key, k.name) == 0) {
            glut.keys.push_back({true, k.code});
            return EM_FALSE;
        }
    }
    for (const NamedKey& k : specialKeys) {
        if (std::strcmp(key, k.name) == 0) {
            glut.keys.push_back({false, k.code});
            return EM_FALSE;
        }
    }
    return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    glut.visible = !event->hidden;
    if (glut.visibility)
        glut.visibility(glut.visible ? GLUT_VISIBLE : GLUT_NOT_VISIBLE);
    return EM_FALSE;
}

// The page cannot draw: the reason goes to the console and onto the page, and the program stops.
[[noreturn]] void stopPage(const std::string& reason) {
    std::fprintf(stderr, "marbloz: %s\n", reason.c_str());
    EM_ASM(
        {
            if (Module.stopWith)
                Module.stopWith(UTF8ToString($0));
        },
        reason.c_str());
    std::abort();
}

// exit() ends the program from inside a callback; the browser must stop calling it then.
void stopLoop() {
    emscripten_cancel_main_loop();
}

} // namespace

extern "C" {

void glutInit(int*, char**) {}

void glutInitDisplayMode(unsigned int) {}

// The page decides the canvas's size.
void glutInitWindowSize(int, int) {}

int glutCreateWindow(const char*) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    // Two segments draw over the last frame instead of clearing it.
    attributes.preserveDrawingBuffer = EM_TRUE;
    // The layer uses WebGL 2's core only; enabling every extension costs the start tens of ms.
    attributes.enableExtensionsByDefault = EM_FALSE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvas, &attributes);
    if (context <= 0)
        stopPage("this browser offers no WebGL 2, which the show draws with.");
    emscripten_webgl_make_context_current(context);
    std::string error;
    if (!glFixedInit(error))
        stopPage(error);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKeyDown);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    EmscriptenVisibilityChangeEvent state;
    if (emscripten_get_visibility_status(&state) == EMSCRIPTEN_RESULT_SUCCESS)
        glut.visible = !state.hidden;
    followCanvasSize();
    return 1;
}

// The one canvas stays: a page has no other window to make.
void glutDestroyWindow(int) {}

// The page's own title names the show.
void glutSetWindowTitle(const char*) {}

void glutSetOption(GLenum, int) {}

// Browsers grant full screen only on a click or key; the page asks for it then as well.
void glutFullScreen() {
    EM_ASM({
        if (Module.fullScreen)
            Module.fullScreen();
    });
}

void glutSetCursor(int cursor) {
    EM_ASM({ Module.canvas.style.cursor = $0 ? "none" : "auto"; }, cursor == GLUT_CURSOR_NONE);
}

int glutGet(GLenum what) {
    if (what == GLUT_WINDOW_WIDTH)
        return glut.width;
    if (what == GLUT_WINDOW_HEIGHT)
        return glut.height;
    return 0;
}

void glutDisplayFunc(void (*callback)()) {
    glut.display = callback;
}

void glutIdleFunc(void (*callback)()) {
    glut.idle = callback;
}

void glutReshapeFunc(void (*callback)(int, int)) {
    glut.reshape = callback;
}

void glutKeyboardFunc(void (*callback)(unsigned char, int, int)) {
    glut.keyboard = callback;
}

void glutSpecialFunc(void (*callback)(int, int, int)) {
    glut.special = callback;
}

void glutVisibilityFunc(void (*callback)(int)) {
    glut.visibility = callback;
    glut.visibilityTold = false;
}

// A page has no window to close: leaving it ends everything.
void glutCloseFunc(void (*callback)()) {
    glut.close = callback;
}

void glutPostRedisplay() {
    glut.redisplay = true;
}

// The browser shows the canvas when the frame's callbacks return.
void glutSwapBuffers() {}

void glutLeaveMainLoop() {
    glut.leave = true;
}

void glutMainLoop() {
    std::atexit(stopLoop);
    emscripten_set_main_loop(frame, 0, EM_TRUE);
}

} // extern "C"
