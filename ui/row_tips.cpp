#include "row_tips.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "dpi_scale.h"
#include "window_list.h"

namespace {

// The row under a point of the list's client area, on any of its cells; -1 for none.
int rowAt(HWND list, POINT at) {
    LVHITTESTINFO hit{};
    hit.pt = at;
    int row = int(SendMessageA(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    return row >= 0 && (hit.flags & LVHT_ONITEM) ? row : -1;
}

void watchPointer(HWND list) {
    TRACKMOUSEEVENT track{sizeof track, TME_HOVER | TME_LEAVE, list, HOVER_DEFAULT};
    TrackMouseEvent(&track);
}

TTTOOLINFOA toolOf(HWND window, HWND list) {
    TTTOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = window;
    tool.uId = reinterpret_cast<UINT_PTR>(list);
    return tool;
}

}  // namespace

void RowTips::create(HWND window, WindowList& left, WindowList& right) {
    window_ = window;
    lists_[0] = &left;
    lists_[1] = &right;
    tip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
    if (!tip_) return;
    HWND lists[] = {left.handle(), right.handle()};
    // The controls' font, which draws the system's characters; long reasons wrap.
    SendMessageA(tip_, WM_SETFONT, SendMessageA(lists[0], WM_GETFONT, 0, 0), FALSE);
    SendMessageA(tip_, TTM_SETMAXTIPWIDTH, 0, DpiScale::ofSystem()(600));
    for (HWND list : lists) {
        TTTOOLINFOA tool = toolOf(window, list);
        tool.lpszText = const_cast<char*>("");
        SendMessageA(tip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
        SetWindowSubclass(list, &RowTips::listProc, 0, reinterpret_cast<DWORD_PTR>(this));
    }
    SetWindowSubclass(tip_, &RowTips::tipProc, 0, reinterpret_cast<DWORD_PTR>(this));
}

WindowList* RowTips::list(HWND control) const {
    for (WindowList* rows : lists_) {
        if (rows && control && rows->handle() == control) return rows;
    }
    return nullptr;
}

void RowTips::hide() {
    if (!shownOver_) return;
    TTTOOLINFOA tool = toolOf(window_, shownOver_);
    SendMessageA(tip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    shownOver_ = nullptr;
    shownRow_ = -1;
}

void RowTips::onMouseMove(HWND list, POINT at) {
    if (shownOver_ && (shownOver_ != list || rowAt(list, at) != shownRow_)) hide();
    // Each move starts the wait anew: the tip comes once the pointer rests.
    watchPointer(list);
}

void RowTips::onHover(HWND list, POINT at) {
    int row = rowAt(list, at);
    if (shownOver_ == list && shownRow_ == row) return;
    hide();
    WindowList* rows = this->list(list);
    std::string reason = rows && row >= 0 ? rows->failureReason(row) : std::string();
    if (reason.empty()) return;
    TTTOOLINFOA tool = toolOf(window_, list);
    tool.lpszText = reason.data();
    SendMessageA(tip_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    // Below the pointer, clear of its arrow, as the system places a tip, and below the row: a
    // pointer that comes onto the tip has left the row.
    RECT cells{};
    cells.left = LVIR_BOUNDS;
    SendMessageA(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&cells));
    POINT place{at.x, std::max<LONG>(at.y + GetSystemMetrics(SM_CYCURSOR) / 2, cells.bottom) + 2};
    ClientToScreen(list, &place);
    SendMessageA(tip_, TTM_TRACKPOSITION, 0, MAKELPARAM(place.x, place.y));
    SendMessageA(tip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    shownOver_ = list;
    shownRow_ = row;
}

LRESULT CALLBACK RowTips::tipProc(HWND tip, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
    auto& tips = *reinterpret_cast<RowTips*>(self);
    if (message == WM_MOUSEMOVE && tips.shownOver_) {
        // The pointer came off the row onto the tip: the tip goes, and the list below waits
        // for the pointer to rest again.
        HWND list = tips.shownOver_;
        tips.hide();
        watchPointer(list);
    }
    if (message == WM_NCDESTROY) RemoveWindowSubclass(tip, &RowTips::tipProc, 0);
    return DefSubclassProc(tip, message, wParam, lParam);
}

LRESULT CALLBACK RowTips::listProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
    auto& tips = *reinterpret_cast<RowTips*>(self);
    switch (message) {
        case WM_MOUSEMOVE:
            tips.onMouseMove(list, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            break;
        case WM_MOUSEHOVER:
            tips.onHover(list, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            break;
        case WM_MOUSELEAVE:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_MOUSEWHEEL:
        case WM_VSCROLL:
        case WM_HSCROLL:
        case WM_KEYDOWN:
        case WM_KILLFOCUS:
            tips.hide();  // the row under the pointer may change, or the user turned elsewhere
            break;
        case WM_NCDESTROY:
            if (tips.shownOver_ == list) tips.hide();
            RemoveWindowSubclass(list, &RowTips::listProc, 0);
            break;
        default:
            break;
    }
    return DefSubclassProc(list, message, wParam, lParam);
}
