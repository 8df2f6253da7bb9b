#pragma once
// Why a row reads "no", in a tip of the program's own: when the pointer rests on such a row
// (on its name or its result), a tip below the pointer gives the reason; over any other row
// nothing shows. The tip is a tooltip control the program places and shows itself, so it
// does not depend on the list's own info tips (which some systems lack).
#include <windows.h>

class WindowList;

class RowTips {
public:
    RowTips() = default;
    RowTips(const RowTips&) = delete;
    RowTips& operator=(const RowTips&) = delete;

    // On the window thread, once the lists exist: makes the tip (owned by the main window, so
    // it goes with it) and watches the pointer over both lists.
    void create(HWND window, WindowList& left, WindowList& right);
    // Takes the tip away, if shown (the rows under it change, the window goes inactive).
    void hide();
    // The tip control; null before create.
    HWND handle() const { return tip_; }

private:
    static LRESULT CALLBACK listProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR self);
    static LRESULT CALLBACK tipProc(HWND tip, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR self);
    void onMouseMove(HWND list, POINT at);
    void onHover(HWND list, POINT at);

    WindowList* list(HWND control) const;

    HWND window_ = nullptr;
    WindowList* lists_[2] = {nullptr, nullptr};
    HWND tip_ = nullptr;
    HWND shownOver_ = nullptr;  // the list and row the tip tells of, while it shows
    int shownRow_ = -1;
};
