// How quickly a bare window answers under Wine while other programs work: a window that does
// nothing, its thread in a message loop, pinged as window_bench pings the program's window.
// Run beside a floor program, it shows what the platform alone makes a window wait.
// Usage: idle_window SECONDS
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "window_prober.h"

int main(int argc, char** argv) {
    int seconds = argc > 1 ? std::atoi(argv[1]) : 5;
    HWND window = CreateWindowA("STATIC", "idle", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    WindowProber prober(window);
    DWORD until = GetTickCount() + DWORD(seconds) * 1000;
    MSG message;
    while (GetTickCount() < until) {
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    prober.finish();
    DestroyWindow(window);
    std::printf("slowest-answer=%.0f ms pings=%d over-50-ms=%d\n", prober.slowestMs(), prober.pings(),
                prober.over50Ms());
    return 0;
}
