// What shows that a pass works in the background: the working-in-background pointer over the
// window and the pass's progress on the taskbar button, both from the start of the pass to
// its end.
#include "main_window.h"

// The pointer is set again where it is now, as a move of the mouse would.
void MainWindow::refreshCursor() const {
    POINT at;
    if (!GetCursorPos(&at)) return;
    HWND under = WindowFromPoint(at);
    HWND window = controls_.窗口;
    if (!under || (under != window && !IsChild(window, under))) return;
    LRESULT hit = SendMessageA(under, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
    SendMessageA(under, WM_SETCURSOR, WPARAM(under), MAKELPARAM(LOWORD(hit), WM_MOUSEMOVE));
}

// On the window thread: a pass begins (the pointer changes at once when over the window).
void MainWindow::beginBusy() {
    progress_.reset();
    taskbar_.show(0, 0);
    refreshCursor();
}

void MainWindow::endBusy() {
    taskbar_.clear();
    refreshCursor();
}

// At each tick of a pass's timer: the taskbar button follows the pass's progress.
void MainWindow::showProgress() {
    if (!passRunning()) return;
    taskbar_.show(progress_.done.load(std::memory_order_relaxed), progress_.total.load(std::memory_order_relaxed));
}

// WM_SETCURSOR of the main window (sent up from its controls too): true when answered.
bool MainWindow::setBusyCursor(LPARAM lParam) const {
    if (!passRunning() || LOWORD(lParam) != HTCLIENT) return false;
    SetCursor(LoadCursorA(nullptr, IDC_APPSTARTING));
    return true;
}
