#include "platform.h"

#include <malloc.h>
#include <pthread.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace platform {

void heapTrim() {
    _heapmin();
}

void threadSetName(std::thread& thread, const char* name) {
    // SetThreadDescription (Windows 10 1607 and later) is looked up, not linked, so the programs
    // still start on older systems; they leave the thread unnamed. The older convention, an
    // exception a debugger catches, stops a program where nothing catches it (an emulator).
    using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    FARPROC found = kernel != nullptr ? GetProcAddress(kernel, "SetThreadDescription") : nullptr;
    if (found == nullptr)
        return;
    auto set = reinterpret_cast<SetDescription>(reinterpret_cast<void (*)()>(found));
    std::wstring wide(name, name + std::char_traits<char>::length(name)); // names are ASCII
    set(static_cast<HANDLE>(pthread_gethandle(thread.native_handle())), wide.c_str());
}

void consoleLineByLine() {
    // The C runtime here buffers _IOLBF like _IOFBF (and wants a size for it); unbuffered, each
    // printf of a line is one write.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
}

const char* const systemSoundAdvice =
    "No sound device could be opened. The show plays on Windows' default playback device: "
    "check in the sound settings that one is connected and enabled, then start demo.exe again.";

const char* const systemEnvironmentUsage = "";

} // namespace platform
