#pragma once
// Driving the real main window in-process under Xvfb.
#include <windows.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app_state.h"

// Runs the window's messages until done() holds or the time is up; returns done().
bool pumpUntil(AppState& app, const std::function<bool()>& done, DWORD timeoutMs = 20000);
void pumpFor(AppState& app, DWORD milliseconds);

// Watches for "信息：" message boxes of this process, notes their texts and closes them with OK.
class MessageBoxWatcher {
public:
    MessageBoxWatcher();
    ~MessageBoxWatcher();
    std::vector<std::string> texts();

private:
    std::mutex mutex_;
    std::vector<std::string> texts_;
    bool stop_ = false;
    std::thread thread_;
};

std::string textOf(HWND window);

// The main window with its state, created for one test and closed after it.
class GuiWindow {
public:
    GuiWindow();
    ~GuiWindow();
    AppState& app() { return *app_; }
    // Closes the window as the close button does and waits until the program would end.
    bool close();
    void click(HWND button);
    void setRoots(const std::string& left, const std::string& right);
    // Clicks 普通对比 and waits for the pass to end, its message closed by the watcher.
    void compare();
    bool passRunning() const { return app_->passRunning; }

    MessageBoxWatcher messages;

private:
    std::unique_ptr<AppState> app_;
    bool closed_ = false;
};
