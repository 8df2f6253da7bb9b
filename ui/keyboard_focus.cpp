// Keyboard conventions of the main window beyond Tab and Esc: the focus comes back to the
// control that had it after a pass and its message; Enter presses a focused push button; the
// context-menu key and Shift+F10 open a list's selection menu at its focused row.
#include <windows.h>
#include <commctrl.h>

#include <cstring>

#include "main_window.h"

namespace {

bool isPushButton(HWND control) {
    char className[16] = {};
    GetClassNameA(control, className, sizeof className);
    if (_stricmp(className, "Button") != 0) return false;
    LONG type = GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

bool shiftHeld() { return GetKeyState(VK_SHIFT) & 0x8000; }

// The context-menu key, or Shift+F10 (which arrives as a system key).
bool isMenuKey(const MSG& message) {
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
    return message.wParam == VK_APPS || (message.wParam == VK_F10 && shiftHeld());
}

// Where the menu opens for the keyboard: below the focused row's name, scrolled into view;
// the list's top left corner when no row has the focus.
POINT menuPointOf(HWND list) {
    POINT at{0, 0};
    int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED));
    if (row >= 0) {
        SendMessageA(list, LVM_ENSUREVISIBLE, row, FALSE);
        RECT label{};
        label.left = LVIR_LABEL;
        if (SendMessageA(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&label))) at = {label.left, label.bottom};
    }
    ClientToScreen(list, &at);
    return at;
}

}  // namespace

bool MainWindow::isOurControl(HWND control) const {
    HWND window = controls_.窗口;
    return control && window && control != window && IsChild(window, control);
}

// Notes the control that has the focus now, when it is one of the window's.
void MainWindow::rememberFocus() {
    HWND focus = GetFocus();
    if (isOurControl(focus)) savedFocus_ = focus;
}

// Gives the focus back to that control when it can take it; true when it did.
bool MainWindow::restoreFocus() {
    HWND control = savedFocus_;
    if (!isOurControl(control) || !IsWindowEnabled(control) || !IsWindowVisible(control)) return false;
    SetFocus(control);
    return GetFocus() == control;
}

// Keys handled before a message is dispatched; true when the message was used up.
bool MainWindow::handleConventionKey(const MSG& message) {
    if (!isOurControl(message.hwnd)) return false;
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN && isPushButton(message.hwnd)) {
        // Pressed once per key press, not again while the key repeats.
        if (!(message.lParam & (1 << 30))) SendMessageA(message.hwnd, BM_CLICK, 0, 0);
        return true;
    }
    if (isMenuKey(message)) {
        for (Side side : {Side::left, Side::right}) {
            if (message.hwnd != controls_.side(side).list) continue;
            showSelectionMenuAt(side, menuPointOf(message.hwnd));
            return true;
        }
        return false;
    }
    return false;
}
