#pragma once
// A system error in the system's own words, in the code page.
#include <windows.h>

#include <string>

// The system's message for the error, without its trailing line break; empty when it has none.
std::string systemErrorText(DWORD error);
