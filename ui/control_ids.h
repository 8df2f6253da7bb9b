#pragma once
// Identifiers of the main window's controls, timers and menu items, and the messages the
// window sends itself.
#include <windows.h>

// Control identifiers, in creation order (which is also the Tab order).
enum ControlId : int {
    kIdDeleteLeft = 105,    // 按钮5 删除左边不同
    kIdDigestSwitch = 201,  // 选择框1 md5读取
    kIdCompare = 101,       // 按钮1 普通对比
    kIdClear = 104,         // 按钮4 清空
    kIdCopy = 102,          // 按钮2 同步到右边
    kIdDeleteRight = 103,   // 按钮3 删除右边不同
    kIdLeftGroup = 301,     // 分组框1
    kIdLeftRoot = 401,      // 编辑框1
    kIdOpenLeft = 106,      // 按钮6 打开
    kIdLeftCount = 501,     // 标签1
    kIdLeftList = 601,      // 超级列表框1
    kIdRightGroup = 302,    // 分组框2
    kIdRightRoot = 402,     // 编辑框2
    kIdOpenRight = 107,     // 按钮7 打开
    kIdRightCount = 502,    // 标签2
    kIdRightList = 602,     // 超级列表框2
};

// 时钟1 animates the comparison's caption, 时钟2 the copy's.
enum TimerId : UINT_PTR { kCompareTimer = 1, kCopyTimer = 2 };

// Menu item identifiers of 菜单1.
enum MenuId : UINT { kMenuCheckAll = 701, kMenuSeparatorItem = 702, kMenuInvert = 703 };

// Messages of the main window to itself.
enum AppMessage : UINT {
    kRunOnWindowThread = WM_APP + 1,  // lParam: std::function<void()>*; run and return
    kPassFinished = WM_APP + 2,       // the worker has ended; wParam: 1 when a thread of the pass could not start
    kAttachTaskbar = WM_APP + 3,      // the window is shown: ask the shell for its taskbar button
};
