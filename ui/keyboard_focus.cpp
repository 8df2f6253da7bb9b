#include "keyboard_focus.h"

#include <commctrl.h>

#include <cstring>

#include "main_window.h"
#include "selection_menu.h"

namespace {

bool isOurControl(const MainWindow& app, HWND control) {
    HWND window = app.controls.窗口;
    return control && window && control != window && IsChild(window, control);
}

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

void rememberFocus(MainWindow& app) {
    HWND focus = GetFocus();
    if (isOurControl(app, focus)) app.savedFocus = focus;
}

bool restoreFocus(MainWindow& app) {
    HWND control = app.savedFocus;
    if (!isOurControl(app, control) || !IsWindowEnabled(control) || !IsWindowVisible(control)) return false;
    SetFocus(control);
    return GetFocus() == control;
}

bool handleConventionKey(MainWindow& app, const MSG& message) {
    if (!isOurControl(app, message.hwnd)) return false;
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN && isPushButton(message.hwnd)) {
        // Pressed once per key press, not again while the key repeats.
        if (!(message.lParam & (1 << 30))) SendMessageA(message.hwnd, BM_CLICK, 0, 0);
        return true;
    }
    if (isMenuKey(message)) {
        for (Side side : {Side::left, Side::right}) {
            if (message.hwnd != app.controls.side(side).list) continue;
            showSelectionMenuAt(app, side, menuPointOf(message.hwnd));
            return true;
        }
        return false;
    }
    return false;
}
