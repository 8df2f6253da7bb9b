#pragma once
// The main window 窗口: it owns its controls, the shared caches, the two lists as the passes
// see them, the caption animations, the timers and the running pass; its state is attached
// to the window at WM_NCCREATE and reached from the handle. Its members are spread over files
// by concern: main_window.cpp (creation, messages, the loop), commands.cpp, busy_feedback.cpp,
// keyboard_focus.cpp, selection_menu.cpp and root_folder.cpp.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "caption_animation.h"
#include "cell_colours.h"
#include "control_ids.h"
#include "controls.h"
#include "drop_targets.h"
#include "pass_context.h"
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

class MainWindow : private DropReceiver {
public:
    MainWindow();
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Creates the window hidden, with every control and the drop targets, then shows it.
    HWND create(HINSTANCE instance, int showCommand = SW_SHOW);
    // One message of the loop: the window's keys (Esc closes, Tab moves the focus, Enter and
    // the menu keys) are taken first; anything else is translated and dispatched.
    void filterKeysAndDispatch(MSG& message);
    // Runs the message loop until the window has been destroyed.
    void runMessageLoop();
    // After the loop: lets a running pass reach its safe point, then releases the shared
    // state. Returns false when a pass could not be stopped in time: the state is then left
    // to the end of the process instead of being released under it.
    bool finishAfterLoop();

    // Runs the pass on a new thread (a comparison or a copy animates its caption). While it
    // runs the commands that would change its lists or caches are disabled; the thread tells
    // the window when it has ended. When the thread cannot start, the pass is reported as not
    // started (kWorkerFailed), the timer stopped and the caption put back; the commands stay
    // enabled and false is returned.
    bool startWorker(RunningPass kind, std::function<void(PassContext&)> pass);

    // The lists' menu items, acting on the list the menu was last opened on (none: nothing).
    void checkAllRows();
    void invertRowChecks();
    void setMenuTarget(std::optional<Side> side) { menuTarget_ = side; }

    // What the window shows and holds, for its users and tests to read.
    const Controls& controls() const { return controls_; }
    WindowList& list(Side side) { return side == Side::left ? leftList_ : rightList_; }
    WindowList& leftList() { return leftList_; }
    WindowList& rightList() { return rightList_; }
    WindowBridge& bridge() { return bridge_; }
    const FolderCaches& caches() const { return caches_; }
    bool passRunning() const { return running_ != RunningPass::none; }
    std::optional<Side> menuTarget() const { return menuTarget_; }
    const TaskbarProgress& taskbar() const { return taskbar_; }
    const PassProgress& progress() const { return progress_; }
    DropTargets* dropTargets() { return dropTargets_.get(); }

private:
    static MainWindow* of(HWND window);
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void onCommand(int id, int code);
    LRESULT onNotify(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void onDestroying();
    void exitCleanup();
    // The list whose control this is, if any.
    WindowList* listOf(HWND control);

    // commands.cpp: the top row's commands.
    void startComparison();
    void startCopy();
    void clearAll();
    void onDigestToggled();
    void deleteLeftChecked();   // 按钮5
    void deleteRightChecked();  // 按钮3
    void startDelete(Side side, const UserText& closingMessage);
    void runPass(const std::function<void(PassContext&)>& pass);
    void enablePassCommands(bool enable);
    void reportNotStarted(std::optional<PassTimer> timer);
    // On the window thread, once the worker has ended. threadFailed: a thread the pass needed
    // could not start, and the pass is reported as startWorker reports its own thread's failure.
    void onPassFinished(bool threadFailed);
    // Whether a command may act now: not while a pass works on the lists and caches.
    bool commandsAvailable() const;

    // busy_feedback.cpp: the working-in-background pointer and the taskbar's progress.
    void beginBusy();
    void endBusy();
    void showProgress();
    bool setBusyCursor(LPARAM lParam) const;
    void refreshCursor() const;

    // keyboard_focus.cpp: the focus kept over passes and message boxes, Enter, the menu keys.
    void rememberFocus();
    bool restoreFocus();
    bool handleConventionKey(const MSG& message);
    bool isOurControl(HWND control) const;

    // selection_menu.cpp
    void showSelectionMenu(Side side);
    void showSelectionMenuAt(Side side, POINT at);
    void onMenuItem(int id);

    // root_folder.cpp: the root folders opened in the shell, or dropped onto a side.
    void openRootFolder(Side side);
    bool takesDrops() const override { return commandsAvailable(); }
    void folderDropped(Side side, const std::string& text) override;

    Controls controls_;
    std::stop_source closing_;  // the one stop signal: a running pass stops at its next safe point
    FolderCaches caches_;
    RowTips rowTips_;      // why a row reads "no", when the pointer rests on it
    WindowList leftList_;  // each draws its colours through colourHook_, made next
    WindowList rightList_;
    ColourHook colourHook_;
    WindowBridge bridge_;
    std::unique_ptr<DropTargets> dropTargets_;

    CaptionAnimation compareAnimation_{kCompareCaption};
    CaptionAnimation copyAnimation_{kCopyCaption};

    std::optional<Side> menuTarget_;  // the list the selection menu acts on

    // The pass running on a worker thread (worker_, below), if any: while it runs, nothing
    // else may change the lists or the caches.
    RunningPass running_ = RunningPass::none;  // a deletion keeps the window disabled until it ends
    std::string captionBeforePass_;            // put back when a pass cannot run

    // The control that had the focus before a pass or a message box took it away.
    HWND savedFocus_ = nullptr;
    // How far the running pass has come, and the taskbar button that shows it.
    PassProgress progress_;
    TaskbarProgress taskbar_;
    Thread worker_;  // last: joined before the parts it uses go
};
