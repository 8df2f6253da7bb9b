#include "window_bridge.h"

#include "cell_colours.h"
#include "control_ids.h"
#include "main_window.h"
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
    HWND window = app_.controls.窗口;
    if (window && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
        return windowText(app_.controls.side(side).root);
    }
    std::lock_guard lock(rootGuard_);
    return roots_[side == Side::left ? 0 : 1];
}

void WindowBridge::refreshRoots() {
    rootEdited(Side::left);
    rootEdited(Side::right);
}

void WindowBridge::rootEdited(Side side) {
    std::string text = windowText(app_.controls.side(side).root);
    std::lock_guard lock(rootGuard_);
    roots_[side == Side::left ? 0 : 1] = std::move(text);
}

void WindowBridge::setCountLabel(Side side, const std::string& text) {
    runOnWindowThread(app_.controls.窗口, [&] {
        HWND label = app_.controls.side(side).count;
        SetWindowTextA(label, text.c_str());
        InvalidateRect(label, nullptr, TRUE);
    });
}

void WindowBridge::setTimerPeriod(PassTimer timer, int milliseconds) {
    runOnWindowThread(app_.controls.窗口, [&] {
        TimerId id = timer == PassTimer::compare ? kCompareTimer : kCopyTimer;
        int period = milliseconds > 0 ? milliseconds : 0;
        if (period == app_.timerPeriod[id]) return;  // keeps a running timer's rhythm
        KillTimer(app_.controls.窗口, id);
        app_.timerPeriod[id] = period;
        if (period > 0) SetTimer(app_.controls.窗口, id, UINT(period), nullptr);
    });
}

void WindowBridge::setCaption(const std::string& text) {
    runOnWindowThread(app_.controls.窗口, [&] { SetWindowTextA(app_.controls.窗口, text.c_str()); });
}

void WindowBridge::showMessage(const std::string& text) {
    runOnWindowThread(app_.controls.窗口, [&] {
        if (app_.closing.stop_requested()) return;
        MessageBoxA(app_.controls.窗口, text.c_str(), kMessageTitle.c_str(), MB_OK | MB_TASKMODAL);
    });
}

void WindowBridge::setCellColour(Side list, int row, int column, Colour text, Colour back) {
    colourCell(app_, app_.controls.窗口, app_.controls.side(list).list,
                    row, column, text, back);
}

void WindowBridge::setCellColours(Side list, int firstRow, int count, int column, Colour text, Colour back) {
    colourCells(app_, app_.controls.窗口, app_.controls.side(list).list,
                     firstRow, count, column, text, back);
}
