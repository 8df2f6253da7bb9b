#include "commands.h"

#include <memory>
#include <utility>

#include "busy_feedback.h"
#include "compare_pass.h"
#include "control_ids.h"
#include "copy_pass.h"
#include "delete_pass.h"
#include "keyboard_focus.h"
#include "main_window.h"

namespace {

// The pass on its worker thread; the window learns of its end by a posted message.
void runPass(MainWindow& app, const std::function<void(PassContext&)>& pass) {
    PassContext context{app.window, app.leftList, app.rightList, app.caches, app.closing.get_token(), &app.progress};
    pass(context);
    PostMessageA(app.controls.窗口, kPassFinished, context.threadFailed, 0);
}

void enablePassCommands(MainWindow& app, bool enable) {
    for (HWND button : {app.controls.按钮1, app.controls.按钮2, app.controls.按钮3, app.controls.按钮4, app.controls.按钮5}) {
        EnableWindow(button, enable);
    }
}

// The pass has not run (or ended as its thread failed): its animation stops, the caption is
// the one from before, the message says why.
void reportNotStarted(MainWindow& app, std::optional<PassTimer> timer) {
    if (timer) app.window.setTimerPeriod(*timer, 0);
    app.window.setCaption(app.captionBeforePass);
    app.window.showMessage(kWorkerFailed);
}

// The caption animation a pass runs: none for a deletion.
std::optional<PassTimer> timerOf(RunningPass kind) {
    if (kind == RunningPass::comparison) return PassTimer::compare;
    if (kind == RunningPass::copy) return PassTimer::copy;
    return std::nullopt;
}

}  // namespace

bool commandsAvailable(const MainWindow& app) { return !app.passRunning() && !app.closing.stop_requested(); }

bool startWorker(MainWindow& app, RunningPass kind, std::function<void(PassContext&)> pass) {
    std::optional<PassTimer> timer = timerOf(kind);
    app.window.refreshRoots();
    int length = GetWindowTextLengthA(app.controls.窗口);
    app.captionBeforePass.assign(length + 1, '\0');
    app.captionBeforePass.resize(GetWindowTextA(app.controls.窗口, app.captionBeforePass.data(), length + 1));
    app.worker = Thread([&app, pass = std::move(pass)] { runPass(app, pass); });
    if (!app.worker.started()) {
        reportNotStarted(app, timer);
        return false;
    }
    app.running = kind;
    rememberFocus(app);  // disabling the focused button would leave the focus nowhere
    enablePassCommands(app, false);
    beginBusy(app);
    return true;
}

void onPassFinished(MainWindow& app, bool threadFailed) {
    app.worker.join();  // it has posted its last word
    RunningPass ended = std::exchange(app.running, RunningPass::none);
    std::optional<PassTimer> timer = timerOf(ended);
    if (ended == RunningPass::deletion) EnableWindow(app.controls.窗口, TRUE);
    endBusy(app);
    if (threadFailed) reportNotStarted(app, timer);
    if (!app.closing.stop_requested()) {
        enablePassCommands(app, true);
        if (GetActiveWindow() == app.controls.窗口) restoreFocus(app);
    }
}

void startComparison(MainWindow& app) {
    if (!commandsAvailable(app)) return;
    app.leftList.deleteAllRows();
    app.rightList.deleteAllRows();
    app.window.setTimerPeriod(PassTimer::compare, 200);
    startWorker(app, RunningPass::comparison, [](PassContext& context) { compareFolders(context); });
}

void startCopy(MainWindow& app) {
    if (!commandsAvailable(app)) return;
    if (app.leftList.rowCount() == 0) return;
    app.window.setTimerPeriod(PassTimer::copy, 100);
    startWorker(app, RunningPass::copy, [](PassContext& context) { copyLeftToRight(context); });
}

void clearAll(MainWindow& app) {
    if (!commandsAvailable(app)) return;
    app.leftList.deleteAllRows();
    app.rightList.deleteAllRows();
    app.caches.leftFiles.clear();
    app.caches.rightFiles.clear();
}

void onDigestToggled(MainWindow& app) {
    bool checked = SendMessageA(app.controls.选择框1, BM_GETCHECK, 0, 0) == BST_CHECKED;
    app.caches.md5Mode = checked ? 1 : 0;
}

namespace {

// The window takes no input until the delete and its closing message are done; the disk work
// runs on a worker so that the window keeps painting and answering meanwhile.
void startDelete(MainWindow& app, Side side, const UserText& closingMessage) {
    if (!commandsAvailable(app)) return;
    rememberFocus(app);
    EnableWindow(app.controls.窗口, FALSE);
    if (!startWorker(app, RunningPass::deletion, [side, &closingMessage](PassContext& context) {
            deleteCheckedRows(context, side, closingMessage);
        })) {
        EnableWindow(app.controls.窗口, TRUE);
    }
}

}  // namespace

void deleteLeftChecked(MainWindow& app) { startDelete(app, Side::left, kDeleteLeftDone); }

void deleteRightChecked(MainWindow& app) { startDelete(app, Side::right, kDeleteRightDone); }
