#pragma once
// Wall-clock seconds from the performance counter (<chrono> cannot be built with the GBK
// execution character set).
#include <windows.h>

inline double nowSeconds() {
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return double(count.QuadPart) / double(frequency.QuadPart);
}
