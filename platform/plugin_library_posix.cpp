#include "platform.h"

#include <dlfcn.h>

namespace platform {

void* pluginLibraryOpen(const std::string& path, std::string& error) {
    // A name without a slash would make dlopen search the system's library path instead.
    std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : "unknown error";
    }
    return library;
}

void* pluginLibrarySymbol(void* library, const char* name) {
    return dlsym(library, name);
}

void pluginLibraryClose(void* library) {
    dlclose(library);
}

} // namespace platform
