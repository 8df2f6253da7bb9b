#pragma once
// System functions found by name in their libraries when first called. One that cannot be
// found is fatal: an error box names library and function, and the process ends with exit
// code -1.
#include <windows.h>

// Looks a function up by name, or ends the process as described above.
FARPROC requireFunction(const char* library, const char* function);
