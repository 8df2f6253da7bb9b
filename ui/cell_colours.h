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

    // On the window thread: window's procedure replaced by colourWindowProc, once; the lists
    // call it when their first coloured row arrives.
    void install(HWND window);

private:
    friend LRESULT CALLBACK colourWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    WindowList* listOf(HWND control) const;
    LRESULT answerCustomDraw(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    WindowList* lists_[2];
    bool windowHooked_ = false;
    WNDPROC previousWindowProc_ = nullptr;
};

LRESULT CALLBACK colourWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
