#pragma once
// The main window 窗口: it owns its controls, the shared caches, the two lists as the passes
// see them, the caption animations, the timers and the running pass; its state is attached
// to the window at WM_NCCREATE and reached from the handle.
#include <windows.h>

#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "caption_animation.h"
#include "cell_colours.h"
#include "controls.h"
#include "pass_progress.h"
#include "path_cache.h"
#include "result_list.h"
#include "row_tips.h"
#include "running_pass.h"
#include "taskbar_progress.h"
#include "threads.h"
#include "user_texts.h"
#include "window_bridge.h"
#include "window_list.h"

inline constexpr int kWindowWidth = 981;  // pixels at 96 DPI, scaled to the system DPI
inline constexpr int kWindowHeight = 362;

class DropTargets;  // the two group boxes' drop targets

class MainWindow {
public:
    MainWindow();
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // The window attached to a handle (at WM_NCCREATE), if any.
    static MainWindow* of(HWND window);

    // Creates the window hidden, with every control and the drop targets, then shows it.
    HWND create(HINSTANCE instance, int showCommand = SW_SHOW);
    // Runs one message through the window's keyboard handling (Esc closes, Tab moves the
    // focus) and dispatches it.
    void handleMessage(MSG& message);
    // Runs the message loop until the window has been destroyed.
    void runMessageLoop();
    // After the loop: lets a running pass reach its safe point, then releases the shared
    // state. Returns false when a pass could not be stopped in time: the state is then left
    // to the end of the process instead of being released under it.
    bool finishAfterLoop();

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
    RowTips rowTips;  // why a row reads "no", when the pointer rests on it
    std::unique_ptr<DropTargets> dropTargets;

    CaptionAnimation compareAnimation{kCompareCaption};
    CaptionAnimation copyAnimation{kCopyCaption};
    int timerPeriod[3] = {0, 0, 0};  // by TimerId

    std::optional<Side> menuTarget;  // the list the selection menu acts on

    // The pass running on a worker thread (worker, below), if any: while it runs, nothing else
    // may change the lists or the caches.
    RunningPass running = RunningPass::none;  // a deletion keeps the window disabled until it ends
    bool passRunning() const { return running != RunningPass::none; }
    std::string captionBeforePass;  // put back when a pass cannot run
    std::stop_source closing;  // the one stop signal: a running pass stops at its next safe point

    // The control that had the focus before a pass or a message box took it away.
    HWND savedFocus = nullptr;
    // How far the running pass has come, and the taskbar button that shows it.
    PassProgress progress;
    TaskbarProgress taskbar;
    Thread worker;  // last: joined before the parts it uses go

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void onDestroying();
    void exitCleanup();
};
