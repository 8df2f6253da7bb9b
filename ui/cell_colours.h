#pragma once
// Cell colours of the result lists: registered per cell, drawn through the lists' custom-draw
// notifications, which a replacement of the main window's procedure answers.
#include <windows.h>

#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "slim_lock.h"

struct AppState;

struct CellColourEntry {
    int row;
    int column;
    COLORREF textColour;
    COLORREF backColour;
};

// The colours of each list's cells, keyed by row and column. Workers register colours while
// the window thread draws: every operation takes the registry's lock.
class CellColourRegistry {
public:
    // Registers the cells of count rows from firstRow on in column; removeEntries (colours
    // that are the list's own) takes their entries away instead. Either way the list has a
    // record from then on.
    void set(HWND list, int firstRow, int count, int column, COLORREF textColour, COLORREF backColour,
             bool removeEntries);
    std::optional<CellColourEntry> find(HWND list, int row, int column) const;
    // Whether colours were ever registered for the list (its drawing is then answered).
    bool hasRecord(HWND list) const;
    std::size_t entryCount(HWND list) const;
    // The rows, named in ascending order, lose their entries; later rows' entries move up.
    void removeRows(HWND list, const std::vector<int>& ascendingRows);
    void forgetList(HWND list);
    void clear();

private:
    using Cells = std::map<std::pair<int, int>, CellColourEntry>;
    Cells* cellsOf(HWND list);
    const Cells* cellsOf(HWND list) const;

    mutable SlimLock guard_;
    std::vector<std::pair<HWND, Cells>> lists_;
};

// The registry and the window procedure it replaced to draw the colours.
struct CellColours {
    CellColourRegistry cellColourRegistry;
    bool windowHooked = false;
    WNDPROC previousWindowProc = nullptr;
};

// Registers the cell's colours (the list's own colours remove the entry) and redraws the
// list. The first call replaces window's procedure by colourWindowProc.
void colourCell(AppState& app, HWND window, HWND list, int row, int column, COLORREF textColour,
                   COLORREF backColour);

// The same for the cells of count rows from firstRow on, with one redraw.
void colourCells(AppState& app, HWND window, HWND list, int firstRow, int count, int column, COLORREF textColour,
                    COLORREF backColour);

LRESULT CALLBACK colourWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
