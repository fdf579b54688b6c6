// thread_name_check: a thread is named the way the music engine names its audio thread, in a
// process marked as being debugged with no debugger there (what a program sees under some
// emulators). The older naming convention raises an exception for a debugger to take, and
// nothing takes it there; the naming must raise none, and where Windows keeps thread names the
// thread carries the one given.
#include "platform.h"

#include <pthread.h>
#include <windows.h>
#include <winternl.h>

#include <atomic>
#include <cstdio>
#include <cwchar>
#include <thread>

using namespace platform;

namespace {

constexpr DWORD threadNamingException = 0x406D1388;
std::atomic<int> namingExceptions{0};

LONG WINAPI countNamingException(EXCEPTION_POINTERS* info) {
    if (info->ExceptionRecord->ExceptionCode != threadNamingException)
        return EXCEPTION_CONTINUE_SEARCH;
    namingExceptions.fetch_add(1);
    return EXCEPTION_CONTINUE_EXECUTION;
}

template <typename Function> Function systemFunction(const wchar_t* module, const char* name) {
    FARPROC found = GetProcAddress(GetModuleHandleW(module), name);
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

// What IsDebuggerPresent reads.
void markBeingDebugged() {
    using Query = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    auto query = systemFunction<Query>(L"ntdll.dll", "NtQueryInformationProcess");
    PROCESS_BASIC_INFORMATION info{};
    query(GetCurrentProcess(), ProcessBasicInformation, &info, sizeof info, nullptr);
    info.PebBaseAddress->BeingDebugged = TRUE;
}

} // namespace

int main() {
    markBeingDebugged();
    if (!IsDebuggerPresent()) {
        std::printf("FAILED: the process could not be marked as being debugged\n");
        return 1;
    }
    AddVectoredExceptionHandler(1, countNamingException);

    std::atomic<bool> named{false};
    std::thread thread([&named] {
        while (!named.load())
            Sleep(1);
    });
    threadSetName(thread, "musicAudio");

    int failures = 0;
    using GetDescription = HRESULT(WINAPI*)(HANDLE, PWSTR*);
    auto get = systemFunction<GetDescription>(L"kernel32.dll", "GetThreadDescription");
    PWSTR description = nullptr;
    if (get == nullptr) {
        std::printf("this Windows keeps no thread names\n");
    } else if (FAILED(get(static_cast<HANDLE>(pthread_gethandle(thread.native_handle())),
                          &description))) {
        std::printf("FAILED: GetThreadDescription\n");
        ++failures;
    } else {
        bool same = std::wcscmp(description, L"musicAudio") == 0;
        std::printf("%s: the thread is named musicAudio\n", same ? "ok" : "FAILED");
        failures += same ? 0 : 1;
        LocalFree(description);
    }
    named.store(true);
    thread.join();

    int raised = namingExceptions.load();
    std::printf("%s: %d thread naming exceptions raised\n", raised == 0 ? "ok" : "FAILED", raised);
    return failures + raised == 0 ? 0 : 1;
}
