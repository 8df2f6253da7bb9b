#include "copy_pass.h"

#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>

#include "ansi_text.h"
#include "fs/io.h"
#include "fs/names.h"
#include "ordered_workers.h"
#include "pass_roots.h"
#include "paths.h"
#include "row_reason.h"
#include "safe_copy.h"
#include "shared_folders.h"
#include "target_folders.h"
#include "target_names.h"
#include "user_texts.h"

namespace {

// Copies in flight at once: flushing one file at a time leaves the disk idle between
// flushes, while concurrent flushes are grouped by the file system.
constexpr unsigned kCopiesInFlight = 8;
constexpr int kRowsAhead = 2 * kCopiesInFlight;

// Results go to the list in row order, a batch at a time.
constexpr std::size_t kResultBatch = 256;
constexpr ULONGLONG kResultIntervalMs = 100;

// What one row asks for, with the roots as they read when it was planned.
struct CopyRowJob {
    std::string source, target;
    // The same as the system takes them, made once for the row's every look and open.
    fs::NativePath nativeSource, nativeTarget;
    std::string leftRoot, rightRoot;
    // Source and target each lie below their roots (".." and "/" resolved), and the roots lie
    // apart: otherwise the target is not the row's place in the right tree.
    bool placed = false;
};

// What came of a row; a folder row that could not be made keeps its text.
enum class CopyRowOutcome { ok, failed, keepText };

struct CopyRowResult {
    CopyRowOutcome outcome;
    std::string reason;  // why, when not ok
};

// Does whole rows on several threads: each copy goes to a temporary name, reaches the disk
// and replaces its target; the pass takes the results in row order.
class CopyRows {
public:
    CopyRows(std::stop_token stop, SharedFolders shared)
        : folders_(std::move(shared)),
          workers_(kCopiesInFlight, stop,
                   [this](const CopyRowJob& job, std::stop_token passStop) { return copy(job, passStop); }) {}

    // Whether every worker started; the pass runs only then.
    bool started() const { return workers_.started(); }
    std::size_t submit(CopyRowJob job) { return workers_.submit(std::move(job)); }
    CopyRowResult take(std::size_t id) { return workers_.take(id); }

private:
    CopyRowResult copy(const CopyRowJob& job, std::stop_token stop) {
        std::string why = kReasonCopyStopped;
        if (stop.stop_requested()) return {CopyRowOutcome::failed, std::move(why)};
        CopyRowOutcome outcome = perform(job, stop, why);
        return {outcome, std::move(why)};
    }

    // why: the reason when the outcome is not ok.
    CopyRowOutcome perform(const CopyRowJob& job, std::stop_token stop, std::string& why) {
        // A row is a folder's when it ends with "\"; a row whose source is now of the other
        // kind, or gone, has nothing to copy.
        bool folderRow = endsWithBackslash(job.source);
        CopyRowOutcome failed = folderRow ? CopyRowOutcome::keepText : CopyRowOutcome::failed;
        DWORD attributes = fs::attributesOf(job.nativeSource);
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            DWORD error = GetLastError();
            bool gone = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
            why = gone ? kReasonGone.str() : fillIn(kReasonEntryUnreadable, {systemReason(error)});
            return failed;
        }
        if (((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != folderRow) {
            why = folderRow ? kReasonBecameFile.str() : kReasonBecameFolder.str();
            return failed;
        }
        if (!job.placed) {
            why = kReasonCopyOutsideRoot;
            return failed;
        }
        if (folderRow) return ensureFolder(job.target, job, why) ? CopyRowOutcome::ok : CopyRowOutcome::keepText;
        if (!ensureFolder(folderPart(job.target), job, why)) return CopyRowOutcome::failed;
        HANDLE folder = heldFolder(folderPart(job.target));
        TargetKnown known = TargetKnown::absent;
        if (names_.answering(job.target, folder)) {
            // The look opens the target, which a row of another case spelling may be
            // replacing at that moment: it takes its turn too.
            std::lock_guard turn(locks_.of(job.target));
            why = replaceRefusal(job.nativeSource, job.nativeTarget);
            if (!why.empty()) return CopyRowOutcome::failed;
            known = TargetKnown::replaceable;
        }
        // The folder's parent too: a copy dropped after its folder was moved away is found there.
        HANDLE parent = heldFolder(folderPart(withoutTrailingBackslash(folderPart(job.target))));
        TemporaryPlace place = stagingOf(folderPart(job.target));
        std::optional<TemporaryCopy> copy = copyToTemporary(job.nativeSource, job.target, stop, known, folder, &why,
                                                            parent, place.folder ? &place : nullptr);
        if (!copy) return CopyRowOutcome::failed;
        std::lock_guard turn(locks_.of(job.target));
        return commit(job, *copy, why) ? CopyRowOutcome::ok : CopyRowOutcome::failed;
    }

    bool ensureFolder(const std::string& folder, const CopyRowJob& job, std::string& why) {
        std::lock_guard lock(foldersGuard_);
        return folders_.ensure(folder, job.leftRoot, job.rightRoot, why);
    }

    HANDLE heldFolder(const std::string& folder) {
        std::lock_guard lock(foldersGuard_);
        return folders_.handleOf(folder);
    }

    TemporaryPlace stagingOf(const std::string& folder) {
        std::lock_guard lock(foldersGuard_);
        return folders_.stagingOf(folder);
    }

    // The copy takes the target's place under the left's spelling, and never the place of
    // another entry: where another spelling of the name answers and the left folder holds an
    // entry of that spelling too, that entry is left alone.
    bool commit(const CopyRowJob& job, TemporaryCopy& copy, std::string& why) {
        std::optional<std::string> onDisk = names_.answering(job.target, copy.folder);
        std::string name = namePart(job.target);
        bool placed = false;
        if (!onDisk) {
            // Nothing stands there as far as the pass knows; should an entry have come
            // meanwhile, it is left alone.
            placed = commitTemporary(copy, job.target, false, &why);
        } else if (*onDisk == name) {
            placed = commitTemporary(copy, job.target, true, &why);
        } else if (onDisk->empty() || leftHoldsSpelling(job.source, *onDisk)) {
            placed = commitTemporary(copy, job.target, false, &why) && fs::nameOnDisk(job.nativeTarget) == name;
            if (!placed)
                why = fillIn(kReasonSpellingHeld, {folderPart(job.target) + (onDisk->empty() ? name : *onDisk)});
        } else {
            std::string other = folderPart(job.target) + *onDisk;
            placed = commitTemporary(copy, other, true, &why);
            if (placed && !pathLeadsTo(folderPart(job.target), copy.folder, job.rightRoot)) {
                placed = false;  // the respell goes by path, which now leads elsewhere
                why = fillIn(kReasonThroughLink, {job.target});
            } else if (placed && !respell(other, job.target)) {
                placed = false;
                why = fillIn(kReasonNotRespelled, {other, lastErrorReason()});
            }
        }
        if (placed) names_.placed(job.target, onDisk, copy.folder);
        return placed;
    }

    SlimLock foldersGuard_;
    TargetFolders folders_;
    TargetLocks locks_;
    TargetNames names_;
    OrderedWorkers<CopyRowJob, CopyRowResult> workers_;  // last: its threads end before the rest goes
};

class CopyPass {
public:
    explicit CopyPass(PassContext& context) : context_(context), rows_(context.stop, sharedFoldersOf(context.caches)) {}

    void run() {
        std::vector<RowState> rows = context_.leftList.allRows();
        int count = int(rows.size());
        if (context_.progress) context_.progress->begin(count);
        std::deque<std::size_t> inFlight;
        int nextToPlan = 0;
        for (int row = 0; row < count && !context_.stopRequested(); ++row) {
            for (; nextToPlan < count && nextToPlan <= row + kRowsAhead; ++nextToPlan) {
                inFlight.push_back(rows_.submit(plan(rows[nextToPlan].text)));
            }
            CopyRowResult result = rows_.take(inFlight.front());
            inFlight.pop_front();
            if (result.outcome == CopyRowOutcome::failed) failedRows_.add(rows[row].text, result.reason);
            if (result.outcome == CopyRowOutcome::ok) show(row, kResultOk.c_str(), {});
            if (result.outcome == CopyRowOutcome::failed) show(row, kResultNo.c_str(), std::move(result.reason));
            if (context_.progress) context_.progress->done.store(row + 1, std::memory_order_relaxed);
        }
        sendResults();
    }

    const FailedRows& failedRows() const { return failedRows_; }
    bool started() const { return rows_.started(); }

private:
    // The roots are read as they are when the row is planned, so that an edit made while the
    // pass runs applies to the rows after it.
    CopyRowJob plan(const std::string& source) {
        CopyRowJob job;
        job.source = source;
        job.leftRoot = rootFolderText(context_.window.rootText(Side::left));
        job.rightRoot = rootFolderText(context_.window.rootText(Side::right));
        job.target = swapRoot(source, job.leftRoot, job.rightRoot);
        job.nativeSource = fs::NativePath(job.source);
        job.nativeTarget = fs::NativePath(job.target);
        // Roots edited during the pass are checked again before any row goes there.
        if (job.leftRoot != checkedLeft_ || job.rightRoot != checkedRight_) {
            checkedLeft_ = job.leftRoot;
            checkedRight_ = job.rightRoot;
            overlapping_ =
                !rootsApart(context_.caches, passRootOf(job.leftRoot), passRootOf(job.rightRoot), context_.stop);
            leftScope_ = RootScope(job.leftRoot);
            rightScope_ = RootScope(job.rightRoot);
        }
        job.placed = !overlapping_ && leftScope_.contains(job.nativeSource) && rightScope_.contains(job.nativeTarget);
        return job;
    }

    void show(int row, const char* text, std::string reason) {
        pending_.push_back({row, text, std::move(reason)});
        if (pending_.size() >= kResultBatch || GetTickCount64() - lastSent_ >= kResultIntervalMs) sendResults();
    }

    void sendResults() {
        if (!pending_.empty()) context_.leftList.setResults(pending_);
        pending_.clear();
        lastSent_ = GetTickCount64();
    }

    PassContext& context_;
    CopyRows rows_;
    std::string checkedLeft_, checkedRight_;
    bool overlapping_ = false;
    RootScope leftScope_, rightScope_;
    std::vector<RowResult> pending_;
    ULONGLONG lastSent_ = GetTickCount64();
    FailedRows failedRows_;
};

// The end of a pass as the user sees it: the copy timer stops, the caption comes back and the
// message tells how it went, unless the window is closing. Once the right tree has changed,
// what the caches hold of either tree is old.
void finishPass(PassContext& context, const std::string& message, bool treesChanged) {
    context.window.setTimerPeriod(PassTimer::copy, 0);
    if (treesChanged) {
        context.caches.leftFiles.clear();
        context.caches.rightFiles.clear();
    }
    context.window.setCaption(kPlainCaption);
    if (!context.stopRequested()) context.window.showMessage(message);
}

}  // namespace

void copyLeftToRight(PassContext& context) {
    if (!rootsApart(context.caches, readPassRoot(context.window, Side::left), readPassRoot(context.window, Side::right),
                    context.stop)) {
        finishPass(context, kRootsOverlap, false);
        return;
    }
    FailedRows failedRows;
    {
        CopyPass pass(context);
        if (!pass.started()) {
            context.threadFailed = true;  // whoever ran the pass tells the user
            return;
        }
        pass.run();
        failedRows = pass.failedRows();
    }                                     // copies still under way finish or stop, and unused ones are removed
    if (context.stopRequested()) return;  // the window is closing: it shows nothing more
    finishPass(context, withFailedRows(kCopyDone, failedRows), true);
}
