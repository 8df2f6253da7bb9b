/*
 * Drives the real main window from a test on the same thread. Helpers run its message queue until
 * a condition holds, inject real mouse and key input through SendInput, and read a tooltip's text
 * by scanning this process's visible tooltip windows. GuiWindow owns the window for one test: it
 * initialises OLE before creating it. Its close posts WM_CLOSE, pumps until the window is gone,
 * takes the WM_QUIT the loop would have ended on, and then calls finishAfterLoop. Every wait goes
 * through pumpUntil, so the window keeps handling messages while a test waits.
 */
#include "gui_support.h"

#include <commctrl.h>
#include <ole2.h>

#include <cstdint>

#include "main_window.h"

bool pumpUntil(MainWindow& app, const std::function<bool()>& done, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    while (!done()) {
        // The unsigned subtraction still gives the elapsed time when GetTickCount wraps past zero.
        if (GetTickCount() - start > timeoutMs) return false;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) app.filterKeysAndDispatch(message);
        // Sleeps up to 10 ms or until new input arrives, so the loop does not spin.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

void pumpFor(MainWindow& app, DWORD milliseconds) {
    DWORD start = GetTickCount();
    pumpUntil(
        app, [&] { return GetTickCount() - start >= milliseconds; }, milliseconds + 1000);
}

std::string textOf(HWND window) {
    char buffer[4096] = {};
    GetWindowTextA(window, buffer, sizeof buffer);
    return buffer;
}

void movePointerTo(POINT screen) {
    // Absolute input counts in 65536ths of the screen; rounded up, it lands on the pixel.
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT move{};
    move.type = INPUT_MOUSE;
    // Widened to 64 bits because x * 65536 can overflow an int. For example, with a width of 1024
    // and x = 1, (65536 + 1023) / 1024 gives 64, exactly one pixel's share.
    move.mi.dx = LONG((std::int64_t(screen.x) * 65536 + width - 1) / width);
    move.mi.dy = LONG((std::int64_t(screen.y) * 65536 + height - 1) / height);
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &move, sizeof move);
}

namespace {

struct TipSearch {
    DWORD process = GetCurrentProcessId();
    std::string text;
};

BOOL CALLBACK findShownTip(HWND window, LPARAM found) {
    auto& search = *reinterpret_cast<TipSearch*>(found);
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != search.process || lstrcmpiA(className, TOOLTIPS_CLASSA) != 0 || !IsWindowVisible(window))
        return TRUE;
    search.text = textOf(window);
    // Returning FALSE stops the enumeration at the first visible tip that has text; an empty one
    // lets the search go on.
    return search.text.empty();
}

}  // namespace

std::string shownTipText() {
    TipSearch search;
    EnumWindows(&findShownTip, reinterpret_cast<LPARAM>(&search));
    return search.text;
}

std::string tipOverCell(MainWindow& app, HWND list, int row, int column) {
    // Topmost, so the point under the pointer belongs to the list rather than to a window above
    // it.
    SetWindowPos(app.controls().窗口, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    SendMessageA(list, LVM_ENSUREVISIBLE, row, FALSE);
    RECT cell{};
    // LVM_GETSUBITEMRECT reads the column from top and the kind of rectangle from left; for column
    // 0 the label's rectangle is used, so the point falls on the text.
    cell.top = column;
    cell.left = column == 0 ? LVIR_LABEL : LVIR_BOUNDS;
    SendMessageA(list, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell));
    // 8 pixels in from the cell's left edge, at half its height.
    POINT at{cell.left + 8, (cell.top + cell.bottom) / 2};
    ClientToScreen(list, &at);
    movePointerTo(at);
    UINT hover = 400;
    SystemParametersInfoA(SPI_GETMOUSEHOVERTIME, 0, &hover, 0);
    // The move arrives first (a tip shown before it is the last row's), well within the time
    // the pointer must rest before a tip may come.
    pumpUntil(
        app,
        [&] {
            POINT now{};
            GetCursorPos(&now);
            return now.x == at.x && now.y == at.y;
        },
        2000);
    pumpFor(app, hover / 3);
    std::string tip;
    pumpUntil(
        app, [&] { return !(tip = shownTipText()).empty(); }, 4 * hover + 500);
    return tip;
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
    HWND window = app_->controls().窗口;
    if (IsWindow(window)) PostMessageA(window, WM_CLOSE, 0, 0);
    if (!pumpUntil(
            *app_, [&] { return !IsWindow(window); }, 10000))
        return false;
    MSG quit;
    PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);  // the loop's end, taken here
    return app_->finishAfterLoop();
}

void GuiWindow::click(HWND button) { SendMessageA(button, BM_CLICK, 0, 0); }

void GuiWindow::setRoots(const std::string& left, const std::string& right) {
    SetWindowTextA(app_->controls().编辑框1, left.c_str());
    SetWindowTextA(app_->controls().编辑框2, right.c_str());
}

void GuiWindow::compare() {
    click(app_->controls().按钮1);
    pumpUntil(*app_, [&] { return !app_->passRunning(); });
}

void pressKeys(std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT down{};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = key;
        inputs.push_back(down);
    }
    // Keys are released in reverse order, so a modifier stays down until the keys pressed after it
    // are up.
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
        INPUT up{};
        up.type = INPUT_KEYBOARD;
        up.ki.wVk = *key;
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(up);
    }
    SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
}
