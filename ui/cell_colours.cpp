#include "cell_colours.h"

#include <commctrl.h>

#include <algorithm>

#include "app_state.h"
#include "ui_thread.h"

CellColourRegistry::Cells* CellColourRegistry::cellsOf(HWND list) {
    for (auto& [owner, cells] : lists_) {
        if (owner == list) return &cells;
    }
    return nullptr;
}

const CellColourRegistry::Cells* CellColourRegistry::cellsOf(HWND list) const {
    return const_cast<CellColourRegistry*>(this)->cellsOf(list);
}

void CellColourRegistry::set(HWND list, int firstRow, int count, int column, COLORREF textColour,
                             COLORREF backColour, bool removeEntries) {
    std::lock_guard lock(guard_);
    Cells* cells = cellsOf(list);
    if (!cells) cells = &lists_.emplace_back(list, Cells{}).second;
    for (int row = firstRow; row < firstRow + count; ++row) {
        if (removeEntries) cells->erase({row, column});
        else cells->insert_or_assign({row, column}, CellColourEntry{row, column, textColour, backColour});
    }
}

std::optional<CellColourEntry> CellColourRegistry::find(HWND list, int row, int column) const {
    std::lock_guard lock(guard_);
    const Cells* cells = cellsOf(list);
    if (!cells) return std::nullopt;
    auto found = cells->find({row, column});
    if (found == cells->end()) return std::nullopt;
    return found->second;
}

bool CellColourRegistry::hasRecord(HWND list) const {
    std::lock_guard lock(guard_);
    return cellsOf(list) != nullptr;
}

std::size_t CellColourRegistry::entryCount(HWND list) const {
    std::lock_guard lock(guard_);
    const Cells* cells = cellsOf(list);
    return cells ? cells->size() : 0;
}

void CellColourRegistry::removeRows(HWND list, const std::vector<int>& ascendingRows) {
    std::lock_guard lock(guard_);
    Cells* cells = cellsOf(list);
    if (!cells || cells->empty() || ascendingRows.empty()) return;
    // One pass: each kept entry moves up by the number of removed rows above it, which keeps
    // the order of the keys.
    Cells kept;
    for (auto& [key, entry] : *cells) {
        auto below = std::lower_bound(ascendingRows.begin(), ascendingRows.end(), key.first);
        if (below != ascendingRows.end() && *below == key.first) continue;
        entry.row = key.first - int(below - ascendingRows.begin());
        kept.emplace_hint(kept.end(), std::pair{entry.row, key.second}, entry);
    }
    *cells = std::move(kept);
}

void CellColourRegistry::forgetList(HWND list) {
    std::lock_guard lock(guard_);
    if (Cells* cells = cellsOf(list)) cells->clear();
}

void CellColourRegistry::clear() {
    std::lock_guard lock(guard_);
    lists_.clear();
}

namespace {

void installHook(CellColours& colours, HWND window) {
    if (colours.windowHooked) return;
    colours.previousWindowProc = reinterpret_cast<WNDPROC>(
        SetWindowLongA(window, GWL_WNDPROC, LONG(reinterpret_cast<LONG_PTR>(&colourWindowProc))));
    colours.windowHooked = true;
}

LRESULT answerCustomDraw(CellColours& colours, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
    HWND list = draw->nmcd.hdr.hwndFrom;
    if (colours.cellColourRegistry.hasRecord(list)) {
        switch (draw->nmcd.dwDrawStage) {
            case CDDS_PREPAINT:
                return CDRF_NOTIFYITEMDRAW;
            case CDDS_ITEMPREPAINT:
                return CDRF_NOTIFYSUBITEMDRAW;
            case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
                if (auto entry = colours.cellColourRegistry.find(list, int(draw->nmcd.dwItemSpec), draw->iSubItem)) {
                    draw->clrText = entry->textColour;
                    draw->clrTextBk = entry->backColour;
                } else {
                    draw->clrText = 0;
                    draw->clrTextBk = COLORREF(SendMessageA(list, LVM_GETBKCOLOR, 0, 0));
                }
                break;
            default:
                break;
        }
    }
    return CallWindowProcA(colours.previousWindowProc, window, message, wParam, lParam);
}

}  // namespace

void colourCells(AppState& app, HWND window, HWND list, int firstRow, int count, int column, COLORREF textColour,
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
    colours.cellColourRegistry.set(list, firstRow, count, column, textColour, backColour, own);
    // Hidden and shown again, so that the list is drawn anew with its colours.
    runOnWindowThread(app.controls.窗口, [&] {
        ShowWindow(list, SW_HIDE);
        ShowWindow(list, SW_SHOW);
    });
}

void colourCell(AppState& app, HWND window, HWND list, int row, int column, COLORREF textColour,
                   COLORREF backColour) {
    colourCells(app, window, list, row, 1, column, textColour, backColour);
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

