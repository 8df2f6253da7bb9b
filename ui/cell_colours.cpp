#include "cell_colours.h"

#include <commctrl.h>

#include <algorithm>

#include "app_state.h"
#include "ui_thread.h"

namespace {

ListColourRecord* recordOf(CellColours& colours, HWND list) {
    for (ListColourRecord& record : colours.cellColourRegistry) {
        if (record.list == list) return &record;
    }
    return nullptr;
}

void installHook(CellColours& colours, HWND window) {
    if (colours.windowHooked) return;
    colours.previousWindowProc = reinterpret_cast<WNDPROC>(
        SetWindowLongA(window, GWL_WNDPROC, LONG(reinterpret_cast<LONG_PTR>(&colourWindowProc))));
    colours.windowHooked = true;
}

LRESULT answerCustomDraw(CellColours& colours, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
    {
        std::lock_guard lock(colours.guard);
        ListColourRecord* record = recordOf(colours, draw->nmcd.hdr.hwndFrom);
        if (record) {
            switch (draw->nmcd.dwDrawStage) {
                case CDDS_PREPAINT:
                    return CDRF_NOTIFYITEMDRAW;
                case CDDS_ITEMPREPAINT:
                    return CDRF_NOTIFYSUBITEMDRAW;
                case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
                    int row = int(draw->nmcd.dwItemSpec);
                    auto entry = std::find_if(record->entries.begin(), record->entries.end(), [&](const CellColourEntry& e) {
                        return e.column == draw->iSubItem && e.row == row;
                    });
                    if (entry != record->entries.end()) {
                        draw->clrText = entry->textColour;
                        draw->clrTextBk = entry->backColour;
                    } else {
                        draw->clrText = 0;
                        draw->clrTextBk = COLORREF(SendMessageA(record->list, LVM_GETBKCOLOR, 0, 0));
                    }
                    break;
                }
                default:
                    break;
            }
        }
    }
    return CallWindowProcA(colours.previousWindowProc, window, message, wParam, lParam);
}

}  // namespace

void setCellColours(AppState& app, HWND window, HWND list, int firstRow, int count, int column, COLORREF textColour,
                    COLORREF backColour) {
    CellColours& colours = app.colours;
    COLORREF listText = 0, listBack = 0;
    // The hook and the list's own colours belong to the window thread; no lock is held while
    // waiting for it.
    runOnWindowThread(app.controls.窗口, [&] {
        installHook(colours, window);
        listText = COLORREF(SendMessageA(list, LVM_GETTEXTCOLOR, 0, 0));
        listBack = COLORREF(SendMessageA(list, LVM_GETBKCOLOR, 0, 0));
    });
    bool own = textColour == listText && backColour == listBack;
    {
        std::lock_guard lock(colours.guard);
        ListColourRecord* record = recordOf(colours, list);
        if (!record) record = &colours.cellColourRegistry.emplace_back(ListColourRecord{list, {}});
        auto& entries = record->entries;
        for (int row = firstRow; row < firstRow + count; ++row) {
            auto found = std::find_if(entries.begin(), entries.end(),
                                      [&](const CellColourEntry& e) { return e.row == row && e.column == column; });
            if (found != entries.end()) {
                if (own) entries.erase(found);
                else *found = {row, column, textColour, backColour};
            } else if (!own) {
                entries.push_back({row, column, textColour, backColour});
            }
        }
    }
    // Hidden and shown again, so that the list is drawn anew with its colours.
    runOnWindowThread(app.controls.窗口, [&] {
        ShowWindow(list, SW_HIDE);
        ShowWindow(list, SW_SHOW);
    });
}

void setCellColour(AppState& app, HWND window, HWND list, int row, int column, COLORREF textColour,
                   COLORREF backColour) {
    setCellColours(app, window, list, row, 1, column, textColour, backColour);
}

LRESULT CALLBACK colourWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    AppState* app = appStateOf(window);
    CellColours& colours = app->colours;
    if (message == WM_CLOSE) {
        SetWindowLongA(window, GWL_WNDPROC, LONG(reinterpret_cast<LONG_PTR>(colours.previousWindowProc)));
        return CallWindowProcA(colours.previousWindowProc, window, message, wParam, lParam);
    }
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == UINT(NM_CUSTOMDRAW)) {
        return answerCustomDraw(colours, window, message, wParam, lParam);
    }
    return CallWindowProcA(colours.previousWindowProc, window, message, wParam, lParam);
}

void forgetRowColours(AppState& app, HWND list, int row) {
    std::lock_guard lock(app.colours.guard);
    ListColourRecord* record = recordOf(app.colours, list);
    if (!record) return;
    auto& entries = record->entries;
    std::erase_if(entries, [&](const CellColourEntry& e) { return e.row == row; });
    for (CellColourEntry& e : entries) {
        if (e.row > row) --e.row;
    }
}

void forgetListColours(AppState& app, HWND list) {
    std::lock_guard lock(app.colours.guard);
    if (ListColourRecord* record = recordOf(app.colours, list)) record->entries.clear();
}
