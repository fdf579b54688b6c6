/*
 * Loads, queries and frees a plug-in DLL by path, turning a failed load into one line of text.
 */
#include "platform.h"

#include <windows.h>

namespace platform {

void* pluginLibraryOpen(const std::string& path, std::string& error) {
    // A bare name would make LoadLibrary search the system's folders as well.
    std::string file = path.find_first_of("/\\:") == std::string::npos ? ".\\" + path : path;
    HMODULE library = LoadLibraryA(file.c_str());
    if (library == nullptr) {
        // Read at once, since later API calls may overwrite the thread's last error.
        DWORD code = GetLastError();
        char text[512] = {};
        DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, text, sizeof text, nullptr);
        // System messages end in a line break; if trimming leaves no text, the bare code is
        // reported, such as error 126.
        while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == ' '))
            text[--n] = '\0';
        error = n > 0 ? text : "error " + std::to_string(code);
    }
    return reinterpret_cast<void*>(library);
}

void* pluginLibrarySymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void pluginLibraryClose(void* library) {
    FreeLibrary(static_cast<HMODULE>(library));
}

} // namespace platform
