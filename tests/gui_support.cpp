#include "gui_support.h"

#include <ole2.h>

#include "main_window.h"

bool pumpUntil(MainWindow& app, const std::function<bool()>& done, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > timeoutMs) return false;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) app.handleMessage(message);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

void pumpFor(MainWindow& app, DWORD milliseconds) {
    DWORD start = GetTickCount();
    pumpUntil(app, [&] { return GetTickCount() - start >= milliseconds; }, milliseconds + 1000);
}

std::string textOf(HWND window) {
    char buffer[4096] = {};
    GetWindowTextA(window, buffer, sizeof buffer);
    return buffer;
}

GuiWindow::GuiWindow() : app_(std::make_unique<MainWindow>()) {
    OleInitialize(nullptr);
    app_->create(GetModuleHandleA(nullptr), SW_SHOW);
    pumpFor(*app_, 50);
}

GuiWindow::~GuiWindow() {
    if (!closed_) close();
    OleUninitialize();
}

bool GuiWindow::close() {
    closed_ = true;
    HWND window = app_->controls.窗口;
    if (IsWindow(window)) PostMessageA(window, WM_CLOSE, 0, 0);
    if (!pumpUntil(*app_, [&] { return !IsWindow(window); }, 10000)) return false;
    MSG quit;
    PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);  // the loop's end, taken here
    return app_->finishAfterLoop();
}

void GuiWindow::click(HWND button) { SendMessageA(button, BM_CLICK, 0, 0); }

void GuiWindow::setRoots(const std::string& left, const std::string& right) {
    SetWindowTextA(app_->controls.编辑框1, left.c_str());
    SetWindowTextA(app_->controls.编辑框2, right.c_str());
}

void GuiWindow::compare() {
    click(app_->controls.按钮1);
    pumpUntil(*app_, [&] { return !app_->passRunning(); });
}
