#include "cell_colours.h"

#include <commctrl.h>

#include "main_window.h"
#include "ui_thread.h"

namespace {

void installHook(ColourHook& hook, HWND window) {
    if (hook.windowHooked) return;
    hook.previousWindowProc = reinterpret_cast<WNDPROC>(
        SetWindowLongA(window, GWL_WNDPROC, LONG(reinterpret_cast<LONG_PTR>(&colourWindowProc))));
    hook.windowHooked = true;
}

LRESULT answerCustomDraw(MainWindow& app, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
    HWND control = draw->nmcd.hdr.hwndFrom;
    WindowList* list = app.listOf(control);
    if (list && list->coloursAnswered()) {
        switch (draw->nmcd.dwDrawStage) {
            case CDDS_PREPAINT:
                return CDRF_NOTIFYITEMDRAW;
            case CDDS_ITEMPREPAINT:
                return CDRF_NOTIFYSUBITEMDRAW;
            case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
                if (auto colour = list->cellColour(int(draw->nmcd.dwItemSpec), draw->iSubItem)) {
                    draw->clrText = colour->textColour;
                    draw->clrTextBk = colour->backColour;
                } else {
                    draw->clrText = 0;
                    draw->clrTextBk = COLORREF(SendMessageA(control, LVM_GETBKCOLOR, 0, 0));
                }
                break;
            default:
                break;
        }
    }
    return CallWindowProcA(app.colourHook.previousWindowProc, window, message, wParam, lParam);
}

}  // namespace

void colourCells(MainWindow& app, HWND window, HWND list, int firstRow, int count, int column, COLORREF textColour,
                 COLORREF backColour) {
    // The hook, the list's own colours and the rows belong to the window thread.
    runOnWindowThread(app.controls.窗口, [&] {
        installHook(app.colourHook, window);
        WindowList* rows = app.listOf(list);
        if (!rows) return;
        COLORREF listText = COLORREF(SendMessageA(list, LVM_GETTEXTCOLOR, 0, 0));
        COLORREF listBack = COLORREF(SendMessageA(list, LVM_GETBKCOLOR, 0, 0));
        bool own = textColour == listText && backColour == listBack;
        rows->setCellColours(firstRow, count, column,
                             own ? std::nullopt : std::optional<CellColour>(CellColour{textColour, backColour}));
        // Hidden and shown again, so that the list is drawn anew with its colours.
        ShowWindow(list, SW_HIDE);
        ShowWindow(list, SW_SHOW);
    });
}

void colourCell(MainWindow& app, HWND window, HWND list, int row, int column, COLORREF textColour,
                COLORREF backColour) {
    colourCells(app, window, list, row, 1, column, textColour, backColour);
}

LRESULT CALLBACK colourWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MainWindow* app = MainWindow::of(window);
    ColourHook& hook = app->colourHook;
    if (message == WM_CLOSE) {
        SetWindowLongA(window, GWL_WNDPROC, LONG(reinterpret_cast<LONG_PTR>(hook.previousWindowProc)));
        return CallWindowProcA(hook.previousWindowProc, window, message, wParam, lParam);
    }
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == UINT(NM_CUSTOMDRAW)) {
        return answerCustomDraw(*app, window, message, wParam, lParam);
    }
    return CallWindowProcA(hook.previousWindowProc, window, message, wParam, lParam);
}
