#include "window_bridge.h"

#include "control_ids.h"
#include "ui_thread.h"

namespace {

std::string windowText(HWND control) {
    int length = GetWindowTextLengthA(control);
    std::string text(length + 1, '\0');
    text.resize(GetWindowTextA(control, text.data(), length + 1));
    return text;
}

}  // namespace

std::string WindowBridge::rootText(Side side) {
    HWND window = controls_.窗口;
    if (window && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
        return windowText(controls_.side(side).root);
    }
    std::lock_guard lock(rootGuard_);
    return roots_[side == Side::left ? 0 : 1];
}

void WindowBridge::refreshRoots() {
    rootEdited(Side::left);
    rootEdited(Side::right);
}

void WindowBridge::rootEdited(Side side) {
    std::string text = windowText(controls_.side(side).root);
    std::lock_guard lock(rootGuard_);
    roots_[side == Side::left ? 0 : 1] = std::move(text);
}

void WindowBridge::setCountLabel(Side side, const std::string& text) {
    runOnWindowThread(controls_.窗口, [&] {
        HWND label = controls_.side(side).count;
        SetWindowTextA(label, text.c_str());
        InvalidateRect(label, nullptr, TRUE);
    });
}

void WindowBridge::setTimerPeriod(PassTimer timer, int milliseconds) {
    runOnWindowThread(controls_.窗口, [&] {
        TimerId id = timer == PassTimer::compare ? kCompareTimer : kCopyTimer;
        int period = milliseconds > 0 ? milliseconds : 0;
        if (period == timerPeriod_[id]) return;  // keeps a running timer's rhythm
        KillTimer(controls_.窗口, id);
        timerPeriod_[id] = period;
        if (period > 0) SetTimer(controls_.窗口, id, UINT(period), nullptr);
    });
}

void WindowBridge::setCaption(const std::string& text) {
    runOnWindowThread(controls_.窗口, [&] { SetWindowTextA(controls_.窗口, text.c_str()); });
}

void WindowBridge::showMessage(const std::string& text) {
    runOnWindowThread(controls_.窗口, [&] {
        if (closing_.stop_requested()) return;
        MessageBoxA(controls_.窗口, text.c_str(), kMessageTitle.c_str(), MB_OK | MB_TASKMODAL);
    });
}
