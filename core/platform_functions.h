#pragma once
// System functions of the copy pass, found by name in their libraries when first called.
// One that cannot be found is fatal: an error box names library and function, and the
// process ends with exit code -1.
#include <windows.h>

BOOL makeSureDirectoryPathExists(const char* path);           // dbghelp.dll
BOOL copyFileA(const char* source, const char* target, BOOL failIfExists);  // kernel32.dll
BOOL pathIsDirectoryA(const char* path);                      // shlwapi.dll
BOOL pathIsDirectoryEmptyA(const char* path);                 // shlwapi.dll

// Looks a function up by name, or ends the process as described above.
FARPROC requireFunction(const char* library, const char* function);
