// The lists' right-click menu: check every row, or invert every row's check.
#include "main_window.h"

namespace {

struct PopupMenu {
    HMENU handle = CreatePopupMenu();
    ~PopupMenu() { DestroyMenu(handle); }
};

}  // namespace

// The menu acts on the list of that side.
void MainWindow::showSelectionMenu(Side side) {
    POINT cursor{};
    GetCursorPos(&cursor);
    showSelectionMenuAt(side, {cursor.x + 3, cursor.y + 3});
}

// The same menu with its top left corner at a point of the screen (opened from the keyboard).
void MainWindow::showSelectionMenuAt(Side side, POINT at) {
    menuTarget_ = side;
    PopupMenu popup;  // built anew from 菜单1's items, destroyed after use
    int count = GetMenuItemCount(controls_.菜单1);
    for (int i = 0; i < count; ++i) {
        char caption[64] = {};
        GetMenuStringA(controls_.菜单1, i, caption, sizeof caption, MF_BYPOSITION);
        AppendMenuA(popup.handle, MF_STRING, GetMenuItemID(controls_.菜单1, i), caption);
    }
    TrackPopupMenu(popup.handle, TPM_RIGHTBUTTON, at.x, at.y, 0, controls_.窗口, nullptr);
}

void MainWindow::onMenuItem(int id) {
    if (id == kMenuCheckAll) checkAllRows();
    if (id == kMenuInvert) invertRowChecks();
}

void MainWindow::checkAllRows() {
    if (!menuTarget_) return;
    ResultList* list = &this->list(*menuTarget_);
    int rows = list->rowCount();
    for (int row = 0; row < rows; ++row) list->setCheckState(row, 1);
}

void MainWindow::invertRowChecks() {
    if (!menuTarget_) return;
    ResultList* list = &this->list(*menuTarget_);
    int rows = list->rowCount();
    for (int row = 0; row < rows; ++row) list->setCheckState(row, list->checkState(row) == 1 ? 0 : 1);
}
