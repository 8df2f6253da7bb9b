#include "busy_feedback.h"

#include "main_window.h"

namespace {

// The pointer is set again where it is now, as a move of the mouse would.
void refreshCursor(const MainWindow& app) {
    POINT at;
    if (!GetCursorPos(&at)) return;
    HWND under = WindowFromPoint(at);
    HWND window = app.controls.窗口;
    if (!under || (under != window && !IsChild(window, under))) return;
    LRESULT hit = SendMessageA(under, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
    SendMessageA(under, WM_SETCURSOR, WPARAM(under), MAKELPARAM(LOWORD(hit), WM_MOUSEMOVE));
}

}  // namespace

void beginBusy(MainWindow& app) {
    app.progress.reset();
    app.taskbar.show(0, 0);
    refreshCursor(app);
}

void endBusy(MainWindow& app) {
    app.taskbar.clear();
    refreshCursor(app);
}

void showProgress(MainWindow& app) {
    if (!app.passRunning()) return;
    app.taskbar.show(app.progress.done.load(std::memory_order_relaxed), app.progress.total.load(std::memory_order_relaxed));
}

bool setBusyCursor(const MainWindow& app, LPARAM lParam) {
    if (!app.passRunning() || LOWORD(lParam) != HTCLIENT) return false;
    SetCursor(LoadCursorA(nullptr, IDC_APPSTARTING));
    return true;
}
