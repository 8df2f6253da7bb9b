#include "platform_functions.h"

#include <string>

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

