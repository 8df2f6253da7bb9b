#include "platform_functions.h"

#include <atomic>
#include <string>

namespace {

template <typename Function>
Function lookUp(std::atomic<Function>& cache, const char* library, const char* function) {
    Function found = cache.load();
    if (!found) {
        found = reinterpret_cast<Function>(requireFunction(library, function));
        cache.store(found);
    }
    return found;
}

}  // namespace

FARPROC requireFunction(const char* library, const char* function) {
    HMODULE module = LoadLibraryA(library);
    FARPROC address = module ? GetProcAddress(module, function) : nullptr;
    if (!address) {
        std::string text = std::string("无法在 ") + library + " 中找到函数 " + function + "，程序将退出。";
        MessageBoxA(nullptr, text.c_str(), "错误", MB_OK | MB_ICONERROR | MB_TASKMODAL);
        ExitProcess(UINT(-1));
    }
    return address;
}

BOOL makeSureDirectoryPathExists(const char* path) {
    using Function = BOOL(WINAPI*)(PCSTR);
    static std::atomic<Function> cache{nullptr};
    return lookUp(cache, "dbghelp.dll", "MakeSureDirectoryPathExists")(path);
}

BOOL copyFileA(const char* source, const char* target, BOOL failIfExists) {
    using Function = BOOL(WINAPI*)(LPCSTR, LPCSTR, BOOL);
    static std::atomic<Function> cache{nullptr};
    return lookUp(cache, "kernel32.dll", "CopyFileA")(source, target, failIfExists);
}

BOOL pathIsDirectoryA(const char* path) {
    using Function = BOOL(WINAPI*)(LPCSTR);
    static std::atomic<Function> cache{nullptr};
    return lookUp(cache, "shlwapi.dll", "PathIsDirectoryA")(path);
}

BOOL pathIsDirectoryEmptyA(const char* path) {
    using Function = BOOL(WINAPI*)(LPCSTR);
    static std::atomic<Function> cache{nullptr};
    return lookUp(cache, "shlwapi.dll", "PathIsDirectoryEmptyA")(path);
}
