#pragma once
// Cell colours of the result lists: kept with each list's rows, drawn through the lists'
// custom-draw notifications, which a replacement of the main window's procedure answers.
#include <windows.h>

class MainWindow;

// The window procedure that colourWindowProc replaced to draw the colours.
struct ColourHook {
    bool windowHooked = false;
    WNDPROC previousWindowProc = nullptr;
};

// Sets the cell's colours on its row (the list's own colours take them away) and redraws the
// list. The first call replaces window's procedure by colourWindowProc.
void colourCell(MainWindow& app, HWND window, HWND list, int row, int column, COLORREF textColour,
                COLORREF backColour);

// The same for the cells of count rows from firstRow on, with one redraw.
void colourCells(MainWindow& app, HWND window, HWND list, int firstRow, int count, int column, COLORREF textColour,
                 COLORREF backColour);

LRESULT CALLBACK colourWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
