// The commands of the top row: comparison and copy on worker threads, the deletes, clearing
// and the digest switch.
#include <memory>
#include <utility>

#include "compare_pass.h"
#include "copy_pass.h"
#include "delete_pass.h"
#include "main_window.h"

namespace {

// The caption animation a pass runs: none for a deletion.
std::optional<PassTimer> timerOf(RunningPass kind) {
    if (kind == RunningPass::comparison) return PassTimer::compare;
    if (kind == RunningPass::copy) return PassTimer::copy;
    return std::nullopt;
}

}  // namespace

// The pass on its worker thread; the window learns of its end by a posted message.
void MainWindow::runPass(const std::function<void(PassContext&)>& pass) {
    PassContext context{bridge_, leftList_, rightList_, caches_, closing_.get_token(), &progress_};
    pass(context);
    PostMessageA(controls_.窗口, kPassFinished, context.threadFailed, 0);
}

void MainWindow::enablePassCommands(bool enable) {
    for (HWND button : {controls_.按钮1, controls_.按钮2, controls_.按钮3, controls_.按钮4, controls_.按钮5}) {
        EnableWindow(button, enable);
    }
}

// The pass has not run (or ended as its thread failed): its animation stops, the caption is
// the one from before, the message says why.
void MainWindow::reportNotStarted(std::optional<PassTimer> timer) {
    if (timer) bridge_.setTimerPeriod(*timer, 0);
    bridge_.setCaption(captionBeforePass_);
    bridge_.showMessage(kWorkerFailed);
}

bool MainWindow::commandsAvailable() const { return !passRunning() && !closing_.stop_requested(); }

bool MainWindow::startWorker(RunningPass kind, std::function<void(PassContext&)> pass) {
    std::optional<PassTimer> timer = timerOf(kind);
    bridge_.refreshRoots();
    int length = GetWindowTextLengthA(controls_.窗口);
    captionBeforePass_.assign(length + 1, '\0');
    captionBeforePass_.resize(GetWindowTextA(controls_.窗口, captionBeforePass_.data(), length + 1));
    worker_ = Thread([this, pass = std::move(pass)] { runPass(pass); });
    if (!worker_.started()) {
        reportNotStarted(timer);
        return false;
    }
    running_ = kind;
    rememberFocus();  // disabling the focused button would leave the focus nowhere
    enablePassCommands(false);
    beginBusy();
    return true;
}

void MainWindow::onPassFinished(bool threadFailed) {
    worker_.join();  // it has posted its last word
    RunningPass ended = std::exchange(running_, RunningPass::none);
    std::optional<PassTimer> timer = timerOf(ended);
    if (ended == RunningPass::deletion) EnableWindow(controls_.窗口, TRUE);
    endBusy();
    if (threadFailed) reportNotStarted(timer);
    if (!closing_.stop_requested()) {
        enablePassCommands(true);
        if (GetActiveWindow() == controls_.窗口) restoreFocus();
    }
}

void MainWindow::startComparison() {
    if (!commandsAvailable()) return;
    leftList_.deleteAllRows();
    rightList_.deleteAllRows();
    bridge_.setTimerPeriod(PassTimer::compare, 200);
    startWorker(RunningPass::comparison, [](PassContext& context) { compareFolders(context); });
}

void MainWindow::startCopy() {
    if (!commandsAvailable()) return;
    if (leftList_.rowCount() == 0) return;
    bridge_.setTimerPeriod(PassTimer::copy, 100);
    startWorker(RunningPass::copy, [](PassContext& context) { copyLeftToRight(context); });
}

void MainWindow::clearAll() {
    if (!commandsAvailable()) return;
    leftList_.deleteAllRows();
    rightList_.deleteAllRows();
    caches_.leftFiles.clear();
    caches_.rightFiles.clear();
}

void MainWindow::onDigestToggled() {
    bool checked = SendMessageA(controls_.选择框1, BM_GETCHECK, 0, 0) == BST_CHECKED;
    caches_.md5Mode = checked ? 1 : 0;
}

// The window takes no input until the delete and its closing message are done; the disk work
// runs on a worker so that the window keeps painting and answering meanwhile.
void MainWindow::startDelete(Side side, const UserText& closingMessage) {
    if (!commandsAvailable()) return;
    rememberFocus();
    EnableWindow(controls_.窗口, FALSE);
    if (!startWorker(RunningPass::deletion, [side, &closingMessage](PassContext& context) {
            deleteCheckedRows(context, side, closingMessage);
        })) {
        EnableWindow(controls_.窗口, TRUE);
    }
}

void MainWindow::deleteLeftChecked() { startDelete(Side::left, kDeleteLeftDone); }

void MainWindow::deleteRightChecked() { startDelete(Side::right, kDeleteRightDone); }
