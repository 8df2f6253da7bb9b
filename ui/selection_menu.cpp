#include "selection_menu.h"

#include <windows.h>

#include "control_ids.h"
#include "main_window.h"

namespace {

struct PopupMenu {
    HMENU handle = CreatePopupMenu();
    ~PopupMenu() { DestroyMenu(handle); }
};

ResultList* targetList(MainWindow& app) {
    if (!app.menuTarget) return nullptr;
    return &app.list(*app.menuTarget);
}

}  // namespace

void showSelectionMenu(MainWindow& app, Side side) {
    POINT cursor{};
    GetCursorPos(&cursor);
    showSelectionMenuAt(app, side, {cursor.x + 3, cursor.y + 3});
}

void showSelectionMenuAt(MainWindow& app, Side side, POINT at) {
    app.menuTarget = side;
    PopupMenu popup;  // built anew from 菜单1's items, destroyed after use
    int count = GetMenuItemCount(app.controls.菜单1);
    for (int i = 0; i < count; ++i) {
        char caption[64] = {};
        GetMenuStringA(app.controls.菜单1, i, caption, sizeof caption, MF_BYPOSITION);
        AppendMenuA(popup.handle, MF_STRING, GetMenuItemID(app.controls.菜单1, i), caption);
    }
    TrackPopupMenu(popup.handle, TPM_RIGHTBUTTON, at.x, at.y, 0, app.controls.窗口, nullptr);
}

void onMenuItem(MainWindow& app, int id) {
    if (id == kMenuCheckAll) checkAllRows(app);
    if (id == kMenuInvert) invertRowChecks(app);
}

void checkAllRows(MainWindow& app) {
    ResultList* list = targetList(app);
    if (!list) return;
    int rows = list->rowCount();
    for (int row = 0; row < rows; ++row) list->setCheckState(row, 1);
}

void invertRowChecks(MainWindow& app) {
    ResultList* list = targetList(app);
    if (!list) return;
    int rows = list->rowCount();
    for (int row = 0; row < rows; ++row) list->setCheckState(row, list->checkState(row) == 1 ? 0 : 1);
}
