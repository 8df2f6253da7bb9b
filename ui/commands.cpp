#include "commands.h"

#include <memory>

#include "app_state.h"
#include "compare_pass.h"
#include "copy_pass.h"
#include "delete_pass.h"

namespace {

struct WorkerJob {
    AppState* app;
    std::function<void(PassContext&)> pass;
};

DWORD WINAPI workerMain(void* parameter) {
    std::unique_ptr<WorkerJob> job(static_cast<WorkerJob*>(parameter));
    AppState& app = *job->app;
    PassContext context{app.window, app.leftList, app.rightList, app.caches, &app.closing};
    job->pass(context);
    PostMessageA(app.controls.窗口, kPassFinished, 0, 0);
    return 0;
}

void enablePassCommands(AppState& app, bool enable) {
    for (HWND button : {app.controls.按钮1, app.controls.按钮2, app.controls.按钮3, app.controls.按钮4, app.controls.按钮5}) {
        EnableWindow(button, enable);
    }
}

}  // namespace

bool commandsAvailable(const AppState& app) { return !app.passRunning && !app.closing; }

void startWorker(AppState& app, std::optional<PassTimer> timer, std::function<void(PassContext&)> pass) {
    app.window.refreshRoots();
    auto job = std::make_unique<WorkerJob>(WorkerJob{&app, std::move(pass)});
    HANDLE thread = CreateThread(nullptr, 0, &workerMain, job.get(), 0, nullptr);
    if (!thread) {
        if (timer) app.window.setTimerPeriod(*timer, 0);
        app.window.showMessage(kWorkerFailed);
        return;
    }
    job.release();  // the thread owns it now
    app.worker = FileHandle(thread);
    app.passRunning = true;
    app.copyRunning = timer == PassTimer::copy;
    enablePassCommands(app, false);
}

void onPassFinished(AppState& app) {
    if (app.worker) WaitForSingleObject(app.worker.get(), INFINITE);  // it has posted its last word
    app.worker.reset();
    app.passRunning = false;
    app.copyRunning = false;
    if (app.windowLocked) {
        app.windowLocked = false;
        EnableWindow(app.controls.窗口, TRUE);
    }
    if (!app.closing) enablePassCommands(app, true);
}

void startComparison(AppState& app) {
    if (!commandsAvailable(app)) return;
    app.leftList.deleteAllRows();
    app.rightList.deleteAllRows();
    app.window.setTimerPeriod(PassTimer::compare, 200);
    startWorker(app, PassTimer::compare, [](PassContext& context) { compareFolders(context); });
}

void startCopy(AppState& app) {
    if (!commandsAvailable(app)) return;
    if (app.leftList.rowCount() == 0) return;
    app.window.setTimerPeriod(PassTimer::copy, 100);
    startWorker(app, PassTimer::copy, [](PassContext& context) { copyLeftToRight(context); });
}

void clearAll(AppState& app) {
    if (!commandsAvailable(app)) return;
    app.leftList.deleteAllRows();
    app.rightList.deleteAllRows();
    app.caches.leftFiles.clear();
    app.caches.rightFiles.clear();
}

void onDigestToggled(AppState& app) {
    bool checked = SendMessageA(app.controls.选择框1, BM_GETCHECK, 0, 0) == BST_CHECKED;
    app.caches.md5Mode = checked ? 1 : 0;
}

namespace {

// The window takes no input until the delete and its closing message are done; the disk work
// runs on a worker so that the window keeps painting and answering meanwhile.
void startDelete(AppState& app, Side side, const char* closingMessage) {
    if (!commandsAvailable(app)) return;
    EnableWindow(app.controls.窗口, FALSE);
    app.windowLocked = true;
    startWorker(app, std::nullopt, [side, closingMessage](PassContext& context) {
        deleteCheckedRows(context, side, closingMessage);
    });
    if (!app.passRunning) {
        app.windowLocked = false;
        EnableWindow(app.controls.窗口, TRUE);
    }
}

}  // namespace

void deleteLeftChecked(AppState& app) { startDelete(app, Side::left, kDeleteLeftDone); }

void deleteRightChecked(AppState& app) { startDelete(app, Side::right, kDeleteRightDone); }
