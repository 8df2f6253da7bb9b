// How quickly a bare window answers under Wine while other programs work: a window that does
// nothing, its thread in a message loop, pinged from a second thread every 20 ms as
// window_bench pings the program's window. Run beside a floor program, it shows what the
// platform alone makes a window wait.
// Usage: idle_window SECONDS
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "bench_clock.h"

int main(int argc, char** argv) {
    int seconds = argc > 1 ? std::atoi(argv[1]) : 5;
    HWND window = CreateWindowA("STATIC", "idle", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    std::atomic<bool> stop{false}, stopped{false};
    std::atomic<double> slowest{0};
    std::atomic<int> pings{0}, over50{0};
    std::thread prober([&] {
        while (!stop) {
            double start = nowSeconds();
            DWORD_PTR result;
            SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
            double took = nowSeconds() - start;
            if (took > slowest) slowest = took;
            if (took > 0.050) ++over50;
            ++pings;
            Sleep(20);
        }
        stopped = true;
    });
    // The loop runs until the prober has stopped, so that its last ping is answered too.
    DWORD until = GetTickCount() + DWORD(seconds) * 1000;
    MSG message;
    while (!stopped) {
        if (GetTickCount() >= until) stop = true;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    prober.join();
    DestroyWindow(window);
    std::printf("slowest-answer=%.0f ms pings=%d over-50-ms=%d\n", slowest * 1000.0, pings.load(), over50.load());
    return 0;
}
