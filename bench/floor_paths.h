#pragma once
// The floor programs take a root as typed and work on its extended-length wide form, as the
// program's own file-system layer does.
#include <windows.h>

#include <string>

inline std::wstring extendedRoot(const char* path) {
    int length = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    std::wstring wide(length > 0 ? length - 1 : 0, L'\0');
    if (length > 0) MultiByteToWideChar(CP_ACP, 0, path, -1, wide.data(), length);
    while (!wide.empty() && wide.back() == L'\\') wide.pop_back();
    return L"\\\\?\\" + wide;
}
