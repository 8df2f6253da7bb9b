#pragma once
// Identifiers of the main window's controls, timers and menu items, and the messages the
// window sends itself.
#include <windows.h>

// Control identifiers, in creation order (which is also the Tab order).
enum ControlId : int {
    kIdButton5 = 105,  // 删除左边不同
    kIdCheck1 = 201,   // md5读取
    kIdButton1 = 101,  // 普通对比
    kIdButton4 = 104,  // 清空
    kIdButton2 = 102,  // 同步到右边
    kIdButton3 = 103,  // 删除右边不同
    kIdGroup1 = 301,
    kIdEdit1 = 401,
    kIdButton6 = 106,  // 打开 (left)
    kIdLabel1 = 501,
    kIdList1 = 601,
    kIdGroup2 = 302,
    kIdEdit2 = 402,
    kIdButton7 = 107,  // 打开 (right)
    kIdLabel2 = 502,
    kIdList2 = 602,
};

enum TimerId : UINT_PTR { kTimer1 = 1, kTimer2 = 2 };  // 时钟1, 时钟2

// Menu item identifiers of 菜单1.
enum MenuId : UINT { kMenuCheckAll = 701, kMenuSeparatorItem = 702, kMenuInvert = 703 };

// Messages of the main window to itself.
enum AppMessage : UINT {
    kRunOnWindowThread = WM_APP + 1,  // lParam: std::function<void()>*; run and return
    kPassFinished = WM_APP + 2,       // the worker has ended; wParam: 1 when a thread of the pass could not start
    kAttachTaskbar = WM_APP + 3,      // the window is shown: ask the shell for its taskbar button
};
