#include "platform_functions.h"

#include <string>

#include "user_texts.h"

FARPROC requireFunction(const char* library, const char* function) {
    HMODULE module = LoadLibraryA(library);
    FARPROC address = module ? GetProcAddress(module, function) : nullptr;
    if (!address) {
        std::string text = fillIn(kFunctionMissing, {library, function});
        MessageBoxA(nullptr, text.c_str(), kErrorTitle.c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
        ExitProcess(UINT(-1));
    }
    return address;
}

