#pragma once
// Everything the main window owns, in one place: its controls, the shared caches, the two
// lists as the passes see them, the caption animations, the timers and the running pass.
#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "caption_animation.h"
#include "cell_colours.h"
#include "path_cache.h"
#include "win_handles.h"
#include "window_bridge.h"
#include "window_list.h"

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
    kPassFinished = WM_APP + 2,       // the worker has ended
};

struct Controls {
    HWND 窗口 = nullptr;
    HWND 按钮5 = nullptr, 选择框1 = nullptr, 按钮1 = nullptr, 按钮4 = nullptr, 按钮2 = nullptr, 按钮3 = nullptr;
    HWND 分组框1 = nullptr, 编辑框1 = nullptr, 按钮6 = nullptr, 标签1 = nullptr, 超级列表框1 = nullptr;
    HWND 分组框2 = nullptr, 编辑框2 = nullptr, 按钮7 = nullptr, 标签2 = nullptr, 超级列表框2 = nullptr;
    HMENU 菜单1 = nullptr;
};

class DropTargets;  // the two group boxes' drop targets

struct AppState {
    AppState();
    ~AppState();

    Controls controls;
    FolderCaches caches;
    WindowList leftList;
    WindowList rightList;
    WindowBridge window;
    CellColours colours;
    std::unique_ptr<DropTargets> dropTargets;

    CaptionAnimation compareAnimation{"Vellacor        文件对比中."};
    CaptionAnimation copyAnimation{"Vellacor        同步右边中."};
    int timerPeriod[3] = {0, 0, 0};  // by TimerId

    int menuTarget = 0;  // 3 left list, 4 right list

    // The pass running on a worker thread, if any: while it runs, nothing else may change
    // the lists or the caches.
    FileHandle worker;
    bool passRunning = false;
    bool copyRunning = false;
    bool windowLocked = false;  // disabled for a delete until its pass has ended
    std::atomic<bool> closing{false};
};

// The state attached to the main window.
AppState* appStateOf(HWND window);
