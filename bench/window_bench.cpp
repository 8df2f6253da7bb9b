// Times the whole window: from a click on 普通对比 to the closing message, and how quickly the
// window answers a message sent to it meanwhile. With --copy it then clicks 同步到右边 and
// times that pass the same way. With --hold the window stays up afterwards (for screenshots).
// Usage: window_bench LEFT RIGHT [--copy] [--hold SECONDS]
#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench_clock.h"
#include "main_window.h"
#include "message_box_answer.h"
#include "window_prober.h"

namespace {

// The performance-counter time in seconds, as nowSeconds() counts it.
double secondsOf(LONGLONG counter) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(counter) / double(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: window_bench LEFT RIGHT [--hold SECONDS]\n");
        return 2;
    }
    int hold = 0;
    bool copy = false;
    for (int i = 3; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hold") && i + 1 < argc) hold = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--copy")) copy = true;
    }
    OleInitialize(nullptr);
    auto app = std::make_unique<MainWindow>();
    HWND window = app->create(GetModuleHandleA(nullptr), SW_SHOW);
    SetWindowTextA(app->controls().编辑框1, argv[1]);
    SetWindowTextA(app->controls().编辑框2, argv[2]);

    MessageBoxAnswer boxes;
    WindowProber prober(window);

    double start = nowSeconds();
    SendMessageA(app->controls().按钮1, BM_CLICK, 0, 0);
    MSG message;
    while (app->passRunning() && GetMessageA(&message, nullptr, 0, 0) > 0) app->filterKeysAndDispatch(message);
    double end = boxes.lastShownAt() > 0 ? secondsOf(boxes.lastShownAt()) : nowSeconds();
    std::printf("window=%.3f s rows=%d/%d slowest-answer=%.0f ms pings=%d\n", end - start, app->leftList().rowCount(),
                app->rightList().rowCount(), prober.slowestMs(), prober.pings());
    std::fflush(stdout);
    if (copy) {
        std::size_t shown = boxes.texts().size();
        prober.restart();
        start = nowSeconds();
        SendMessageA(app->controls().按钮2, BM_CLICK, 0, 0);
        while (app->passRunning() && GetMessageA(&message, nullptr, 0, 0) > 0) app->filterKeysAndDispatch(message);
        end = boxes.texts().size() > shown ? secondsOf(boxes.lastShownAt()) : nowSeconds();
        int ok = 0;
        for (int row = 0; row < app->leftList().rowCount(); ++row) ok += app->leftList().cellText(row, 1) == "ok";
        std::printf("copy=%.3f s rows=%d ok=%d slowest-answer=%.0f ms at=%.2f s\n", end - start,
                    app->leftList().rowCount(), ok, prober.slowestMs(), prober.slowestAt() - start);
        std::fflush(stdout);
    }
    prober.finish();

    DWORD until = GetTickCount() + DWORD(hold) * 1000;
    while (hold > 0 && GetTickCount() < until) {
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) app->filterKeysAndDispatch(message);
        Sleep(10);
    }
    DestroyWindow(window);
    app->finishAfterLoop();
    return 0;
}
