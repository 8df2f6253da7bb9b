#pragma once
// The main window's controls under their form names, and their creation.
#include <windows.h>

#include "dpi_scale.h"
#include "result_list.h"

class DpiScale;

// One side's controls: 分组框, 编辑框, 打开 button, 标签 and 超级列表框 1 (and 按钮6) on the
// left, 2 (and 按钮7) on the right.
struct SideControls {
    HWND group, root, open, count, list;
};

struct Controls {
    HWND 窗口 = nullptr;
    HWND 按钮5 = nullptr, 选择框1 = nullptr, 按钮1 = nullptr, 按钮4 = nullptr, 按钮2 = nullptr, 按钮3 = nullptr;
    HWND 分组框1 = nullptr, 编辑框1 = nullptr, 按钮6 = nullptr, 标签1 = nullptr, 超级列表框1 = nullptr;
    HWND 分组框2 = nullptr, 编辑框2 = nullptr, 按钮7 = nullptr, 标签2 = nullptr, 超级列表框2 = nullptr;
    HMENU 菜单1 = nullptr;
    OwnedFont ownedFont;  // the controls' font when the stock font does not serve

    SideControls side(Side which) const {
        return which == Side::left ? SideControls{分组框1, 编辑框1, 按钮6, 标签1, 超级列表框1}
                                   : SideControls{分组框2, 编辑框2, 按钮7, 标签2, 超级列表框2};
    }
};

// Creates every control as a child of the main window, moves each side's controls into its
// group box and gives them their first texts and the GUI font, all at the scale's size.
void createControls(Controls& c, HINSTANCE instance, const DpiScale& scale);
