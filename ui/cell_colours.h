#pragma once
// Cell colours of the result lists: registered per cell, drawn through the lists' custom-draw
// notifications, which a replacement of the main window's procedure answers.
#include <windows.h>

struct AppState;

// Registers the cell's colours (the list's own colours remove the entry) and redraws the
// list. The first call replaces window's procedure by colourWindowProc.
void setCellColour(AppState& app, HWND window, HWND list, int row, int column, COLORREF textColour,
                   COLORREF backColour);

// The same for the cells of count rows from firstRow on, with one redraw.
void setCellColours(AppState& app, HWND window, HWND list, int firstRow, int count, int column, COLORREF textColour,
                    COLORREF backColour);

LRESULT CALLBACK colourWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Colours follow their rows: a deleted row's entries go and later rows' entries move up;
// an emptied list loses its entries. Called on the window thread.
void forgetRowColours(AppState& app, HWND list, int row);
void forgetListColours(AppState& app, HWND list);
