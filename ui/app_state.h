#pragma once
// Everything the main window owns, in one place: its controls, the shared caches, the two
// lists as the passes see them, the caption animations, the timers and the running pass.
#include <windows.h>

#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "caption_animation.h"
#include "cell_colours.h"
#include "dpi_scale.h"
#include "pass_progress.h"
#include "result_list.h"
#include "path_cache.h"
#include "user_texts.h"
#include "taskbar_progress.h"
#include "threads.h"
#include "win_handles.h"
#include "window_bridge.h"
#include "window_list.h"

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

class DropTargets;  // the two group boxes' drop targets

// The pass a worker thread runs, if any.
enum class RunningPass { none, comparison, copy, deletion };

struct AppState {
    AppState();
    ~AppState();

    Controls controls;
    FolderCaches caches;
    WindowList leftList;
    WindowList rightList;
    WindowList& list(Side side) { return side == Side::left ? leftList : rightList; }
    // The list whose control this is, if any.
    WindowList* listOf(HWND control) {
        if (control && control == controls.超级列表框1) return &leftList;
        if (control && control == controls.超级列表框2) return &rightList;
        return nullptr;
    }
    WindowBridge window;
    ColourHook colourHook;
    std::unique_ptr<DropTargets> dropTargets;

    CaptionAnimation compareAnimation{kCompareCaption};
    CaptionAnimation copyAnimation{kCopyCaption};
    int timerPeriod[3] = {0, 0, 0};  // by TimerId

    std::optional<Side> menuTarget;  // the list the selection menu acts on

    // The pass running on a worker thread, if any: while it runs, nothing else may change
    // the lists or the caches.
    Thread worker;
    RunningPass running = RunningPass::none;  // a deletion keeps the window disabled until it ends
    bool passRunning() const { return running != RunningPass::none; }
    std::string captionBeforePass;  // put back when a pass cannot run
    std::stop_source closing;  // the one stop signal: a running pass stops at its next safe point

    // The control that had the focus before a pass or a message box took it away.
    HWND savedFocus = nullptr;
    // How far the running pass has come, and the taskbar button that shows it.
    PassProgress progress;
    TaskbarProgress taskbar;
};

// The state attached to the main window.
AppState* appStateOf(HWND window);
