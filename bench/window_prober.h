#pragma once
// Pings a window from a second thread every 20 ms with a message its thread must answer
// (WM_NULL), and keeps the slowest answer: how long the window would keep a user waiting.
#include <windows.h>

#include <atomic>
#include <thread>

#include "bench_clock.h"

class WindowProber {
public:
    explicit WindowProber(HWND window) : window_(window), thread_([this] { run(); }) {}
    WindowProber(const WindowProber&) = delete;
    WindowProber& operator=(const WindowProber&) = delete;
    ~WindowProber() { finish(); }

    // Stops pinging. Called on the window's thread, which answers meanwhile, so that the last
    // ping does not wait for a thread that waits for it.
    void finish() {
        if (!thread_.joinable()) return;
        stop_ = true;
        MSG message;
        while (!stopped_) {
            PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);  // answers sent messages
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE);
        }
        thread_.join();
    }

    // Forgets the answers so far.
    void restart() {
        slowest_ = 0;
        slowestAt_ = 0;
        over50_ = 0;
    }

    double slowestMs() const { return slowest_ * 1000.0; }
    double slowestAt() const { return slowestAt_; }  // when the slowest answer was asked for
    int pings() const { return pings_; }
    int over50Ms() const { return over50_; }

private:
    void run() {
        while (!stop_) {
            double start = nowSeconds();
            DWORD_PTR result;
            SendMessageTimeoutA(window_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
            double took = nowSeconds() - start;
            if (took > slowest_) {
                slowest_ = took;
                slowestAt_ = start;
            }
            if (took > 0.050) ++over50_;
            ++pings_;
            Sleep(20);
        }
        stopped_ = true;
    }

    HWND window_;
    std::atomic<bool> stop_{false}, stopped_{false};
    std::atomic<double> slowest_{0}, slowestAt_{0};
    std::atomic<int> pings_{0}, over50_{0};
    std::thread thread_;  // last: starts once the rest is ready
};
