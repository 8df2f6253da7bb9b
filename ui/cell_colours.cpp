/*
 * Colours the two result lists' cells by replacing the main window's procedure, since list
 * controls send their custom-draw notifications to the parent. The hook is stored as a window
 * property so the free procedure can find it. Custom draw asks for item, then subitem,
 * notifications, and each cell takes its colour from its list. WM_CLOSE puts the previous
 * procedure back.
 */
#include "cell_colours.h"

#include <commctrl.h>

#include "window_list.h"

namespace {

// The hooked window names its hook by this property, so the replaced procedure finds it.
constexpr const char* kHookProperty = "VellacorColourHook";

ColourHook* hookOf(HWND window) { return static_cast<ColourHook*>(GetPropA(window, kHookProperty)); }

}  // namespace

void ColourHook::install(HWND window) {
    // A second replacement would record colourWindowProc itself as the previous procedure.
    if (windowHooked_) return;
    // The property is set before the swap, so the first message to arrive finds the hook.
    SetPropA(window, kHookProperty, this);
    previousWindowProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongA(window, GWL_WNDPROC, LONG(reinterpret_cast<LONG_PTR>(&colourWindowProc))));
    windowHooked_ = true;
}

WindowList* ColourHook::listOf(HWND control) const {
    for (WindowList* list : lists_) {
        if (control && list->handle() == control) return list;
    }
    return nullptr;
}

LRESULT ColourHook::answerCustomDraw(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
    HWND control = draw->nmcd.hdr.hwndFrom;
    WindowList* list = listOf(control);
    if (list && list->coloursAnswered()) {
        switch (draw->nmcd.dwDrawStage) {
            case CDDS_PREPAINT:
                return CDRF_NOTIFYITEMDRAW;
            case CDDS_ITEMPREPAINT:
                return CDRF_NOTIFYSUBITEMDRAW;
            case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
                // An uncoloured cell is given black text on the list's own background, so it does
                // not keep colours set for another cell.
                if (auto colour = list->cellColour(int(draw->nmcd.dwItemSpec), draw->iSubItem)) {
                    draw->clrText = colour->text;
                    draw->clrTextBk = colour->back;
                } else {
                    draw->clrText = 0;
                    draw->clrTextBk = COLORREF(SendMessageA(control, LVM_GETBKCOLOR, 0, 0));
                }
                break;
            default:
                break;
        }
    }
    // Every notification still reaches the previous procedure; for the subitem stage, the colours
    // are already written into the structure when it is passed on.
    return CallWindowProcA(previousWindowProc_, window, message, wParam, lParam);
}

LRESULT CALLBACK colourWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ColourHook* found = hookOf(window);
    // Once WM_CLOSE has removed the property, messages fall back to default handling.
    if (!found) return DefWindowProcA(window, message, wParam, lParam);
    ColourHook& hook = *found;
    WNDPROC previous = hook.previousWindowProc_;
    if (message == WM_CLOSE) {
        SetWindowLongA(window, GWL_WNDPROC, LONG(reinterpret_cast<LONG_PTR>(previous)));
        RemovePropA(window, kHookProperty);
        return CallWindowProcA(previous, window, message, wParam, lParam);
    }
    // Only NM_CUSTOMDRAW notifications are answered here; all other messages pass through
    // unchanged.
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == UINT(NM_CUSTOMDRAW)) {
        return hook.answerCustomDraw(window, message, wParam, lParam);
    }
    return CallWindowProcA(previous, window, message, wParam, lParam);
}
