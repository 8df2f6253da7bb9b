#pragma once
// Cell colours of the result lists: kept with each list's rows, drawn through the lists'
// custom-draw notifications, which a replacement of the main window's procedure answers.
#include <windows.h>

class WindowList;

// The main window's procedure replaced by colourWindowProc to draw the two lists' colours.
class ColourHook {
public:
    ColourHook(WindowList& left, WindowList& right) : lists_{&left, &right} {}
    ColourHook(const ColourHook&) = delete;
    ColourHook& operator=(const ColourHook&) = delete;

    // Sets the cell's colours on its row (the list's own colours take them away) and redraws
    // the list. The first call replaces window's procedure by colourWindowProc.
    void colourCell(HWND window, HWND list, int row, int column, COLORREF textColour, COLORREF backColour);
    // The same for the cells of count rows from firstRow on, with one redraw.
    void colourCells(HWND window, HWND list, int firstRow, int count, int column, COLORREF textColour,
                     COLORREF backColour);

private:
    friend LRESULT CALLBACK colourWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void install(HWND window);
    WindowList* listOf(HWND control) const;
    LRESULT answerCustomDraw(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    WindowList* lists_[2];
    bool windowHooked_ = false;
    WNDPROC previousWindowProc_ = nullptr;
};

LRESULT CALLBACK colourWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
