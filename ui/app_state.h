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
#include "dpi_scale.h"
#include "path_cache.h"
#include "user_texts.h"
#include "win_handles.h"
#include "window_bridge.h"
#include "window_list.h"

struct Controls {
    HWND 窗口 = nullptr;
    HWND 按钮5 = nullptr, 选择框1 = nullptr, 按钮1 = nullptr, 按钮4 = nullptr, 按钮2 = nullptr, 按钮3 = nullptr;
    HWND 分组框1 = nullptr, 编辑框1 = nullptr, 按钮6 = nullptr, 标签1 = nullptr, 超级列表框1 = nullptr;
    HWND 分组框2 = nullptr, 编辑框2 = nullptr, 按钮7 = nullptr, 标签2 = nullptr, 超级列表框2 = nullptr;
    HMENU 菜单1 = nullptr;
    OwnedFont ownedFont;  // the controls' font when the stock font does not serve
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

    CaptionAnimation compareAnimation{kCompareCaption};
    CaptionAnimation copyAnimation{kCopyCaption};
    int timerPeriod[3] = {0, 0, 0};  // by TimerId

    int menuTarget = 0;  // 3 left list, 4 right list

    // The pass running on a worker thread, if any: while it runs, nothing else may change
    // the lists or the caches.
    ThreadHandle worker;
    bool passRunning = false;
    bool copyRunning = false;
    bool windowLocked = false;  // disabled for a delete until its pass has ended
    std::string captionBeforePass;  // put back when a pass cannot run
    std::atomic<bool> closing{false};
};

// The state attached to the main window.
AppState* appStateOf(HWND window);
