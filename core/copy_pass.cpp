#include "copy_pass.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "pass_roots.h"
#include "paths.h"
#include "platform_functions.h"
#include "safe_copy.h"

namespace {

constexpr const char* kOk = "ok";
constexpr const char* kNo = "no";

// What one row asks for, with the roots as they read now.
struct RowPlan {
    enum Kind { missing, folder, file } kind = missing;
    std::string source, target, targetFolder;
};

RowPlan planRow(PassContext& context, int row) {
    RowPlan plan;
    plan.source = context.leftList.cellText(row, 0);
    PassRoot leftRoot = readPassRoot(context.window, Side::left);
    PassRoot rightRoot = readPassRoot(context.window, Side::right);
    DWORD attributes = GetFileAttributesA(plan.source.c_str());
    // A vanished source has nothing to copy; an empty right root would make the target a
    // path relative to the current folder.
    if (attributes == INVALID_FILE_ATTRIBUTES || rightRoot.text.empty()) return plan;
    plan.kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? RowPlan::folder : RowPlan::file;
    plan.target = swapRoot(plan.source, leftRoot.text, rightRoot.text);
    plan.targetFolder = folderPart(plan.target);
    return plan;
}

// Copies the next file row's content to its temporary name on a second thread while the
// pass commits the current one, so that reading and writing overlap the flush to disk.
class CopyAhead {
public:
    CopyAhead() : thread_([this](std::stop_token stop) { run(stop); }) {}
    ~CopyAhead() {
        {
            std::unique_lock lock(mutex_);
            thread_.request_stop();
            changed_.notify_all();
        }
        thread_.join();
        if (done_ && temporary_) removeTemporary(*temporary_);  // made for a row never reached
    }

    void start(const RowPlan& plan) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !busy_; });
        if (done_ && temporary_) removeTemporary(*temporary_);
        source_ = plan.source;
        target_ = plan.target;
        temporary_.reset();
        done_ = false;
        busy_ = true;
        changed_.notify_all();
    }

    // The temporary copy made for exactly this source and target, once finished.
    std::optional<std::string> take(const RowPlan& plan) {
        std::unique_lock lock(mutex_);
        if (!busy_ && !done_) return std::nullopt;
        changed_.wait(lock, [&] { return !busy_; });
        done_ = false;
        std::optional<std::string> temporary = std::move(temporary_);
        temporary_.reset();
        if (temporary && (source_ != plan.source || target_ != plan.target)) {
            removeTemporary(*temporary);  // the roots changed in between
            return std::nullopt;
        }
        return temporary;
    }

private:
    void run(std::stop_token stop) {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return busy_ || stop.stop_requested(); });
            if (!busy_) return;
            std::string source = source_, target = target_;
            lock.unlock();
            std::optional<std::string> temporary = copyToTemporary(source, target);
            lock.lock();
            temporary_ = std::move(temporary);
            busy_ = false;
            done_ = true;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool busy_ = false;  // a copy is under way
    bool done_ = false;  // a finished copy waits to be taken
    std::string source_, target_;
    std::optional<std::string> temporary_;
    std::jthread thread_;
};

bool canCopyAhead(const RowPlan& plan) {
    if (plan.kind != RowPlan::file) return false;
    DWORD folder = GetFileAttributesA(plan.targetFolder.c_str());
    return folder != INVALID_FILE_ATTRIBUTES && (folder & FILE_ATTRIBUTE_DIRECTORY);
}

// A file row decided by the first step that settles it; the copy made ahead, if any, stands
// for the first copy.
const char* copyFileRow(const RowPlan& plan, std::optional<std::string> copiedAhead) {
    bool copied = copiedAhead ? commitTemporary(*copiedAhead, plan.target) : replaceWithCopy(plan.source, plan.target);
    if (copied) return kOk;
    if (pathIsDirectoryA(plan.targetFolder.c_str()) == FILE_ATTRIBUTE_DIRECTORY) return kNo;
    if (makeSureDirectoryPathExists(plan.targetFolder.c_str()) != TRUE) return kNo;
    if (replaceWithCopy(plan.source, plan.target)) return kOk;
    if (pathIsDirectoryEmptyA(plan.source.c_str()) != TRUE) return kNo;
    return makeSureDirectoryPathExists(plan.targetFolder.c_str()) == TRUE ? kOk : kNo;
}

}  // namespace

void copyLeftToRight(PassContext& context) {
    ResultList& list = context.leftList;
    int rows = list.rowCount();
    {
        CopyAhead ahead;
        for (int row = 0; row < rows && !context.isAbandoned(); ++row) {
            RowPlan plan = planRow(context, row);
            std::optional<std::string> copiedAhead = ahead.take(plan);
            if (row + 1 < rows) {
                RowPlan next = planRow(context, row + 1);
                if (canCopyAhead(next)) ahead.start(next);
            }
            switch (plan.kind) {
                case RowPlan::missing:
                    list.setCellText(row, 1, kNo);
                    break;
                case RowPlan::folder:
                    if (makeSureDirectoryPathExists(plan.targetFolder.c_str()) == TRUE) list.setCellText(row, 1, kOk);
                    break;
                case RowPlan::file:
                    list.setCellText(row, 1, copyFileRow(plan, std::move(copiedAhead)));
                    break;
            }
        }
    }  // a copy still under way ahead finishes, and its unused result is removed
    if (context.isAbandoned()) return;
    context.window.setTimerPeriod(PassTimer::copy, 0);
    context.caches.leftFiles.clear();
    context.caches.rightFiles.clear();
    context.window.setCaption("Vellacor");
    context.window.showMessage(kCopyDone);
}
