#include "copy_pass.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "ansi_text.h"
#include "file_system.h"
#include "pass_roots.h"
#include "paths.h"
#include "safe_copy.h"

namespace {

constexpr const char* kOk = "ok";
constexpr const char* kNo = "no";

// Copies in flight at once: flushing one file at a time leaves the disk idle between
// flushes, while concurrent flushes are grouped by the file system.
constexpr unsigned kCopiesInFlight = 8;
constexpr int kRowsAhead = 2 * kCopiesInFlight;

// Results go to the list in row order, a batch at a time.
constexpr std::size_t kResultBatch = 256;
constexpr ULONGLONG kResultIntervalMs = 100;

bool isFolderAt(const std::string& path) {
    DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string withoutTrailingBackslash(const std::string& path) {
    return endsWithBackslash(path) ? path.substr(0, path.size() - 1) : path;
}

// Whether the folder holding leftEntry has an entry spelled exactly name of its own: then an
// entry of that spelling on the right is that entry's counterpart, not this one's.
bool leftHoldsSpelling(const std::string& leftEntry, const std::string& name) {
    return nameOnDisk(folderPart(leftEntry) + name) == name;
}

// Makes the folders a target needs, component by component, each spelled below the right
// root as the left spells it. Remembers what it made or found during the pass.
class TargetFolders {
public:
    // folder ends with "\"; leftRoot and rightRoot as the row was planned with.
    bool ensure(const std::string& folder, const std::string& leftRoot, const std::string& rightRoot) {
        auto known = known_.find(folder);
        if (known != known_.end()) return known->second;
        bool made = false;
        std::string entry = withoutTrailingBackslash(folder);
        if (folder.size() <= rootPartLength(folder)) {
            made = folder.empty() || isFolderAt(folder);  // a drive or share: nothing to make
        } else if (ensure(folderPart(entry), leftRoot, rightRoot)) {
            bool belowRoot = folder.size() > rightRoot.size() && folder.starts_with(rightRoot);
            made = belowRoot ? ensureSpelled(entry, leftRoot + entry.substr(rightRoot.size())) : ensurePlain(entry);
        }
        known_.emplace(folder, made);
        return made;
    }

private:
    static bool ensurePlain(const std::string& entry) { return isFolderAt(entry) || (createFolder(entry) && isFolderAt(entry)); }

    static bool ensureSpelled(const std::string& entry, const std::string& leftEntry) {
        std::optional<std::string> onDisk = nameOnDisk(entry);
        std::string name = namePart(entry);
        if (!onDisk || *onDisk == name) return ensurePlain(entry);
        std::string other = folderPart(entry) + *onDisk;
        if (leftHoldsSpelling(leftEntry, *onDisk)) {
            // That folder is its own counterpart's; this one must stand beside it, if it can.
            return createFolder(entry) && nameOnDisk(entry) == name;
        }
        if (!isFolderAt(other)) return false;
        respell(other, entry);
        return isFolderAt(entry);
    }

    std::unordered_map<std::string, bool> known_;
};

// What one row asks for, with the roots as they read when it was planned.
struct RowPlan {
    enum Kind { missing, folder, file, blocked } kind = missing;
    int row = 0;
    std::string source, target, targetFolder;
    std::string leftRoot, rightRoot;
    std::size_t job = 0;  // the copy of a file row
};

// Copies files to their temporary names on several threads; the pass takes each result in
// row order and commits it.
class CopyWorkers {
public:
    explicit CopyWorkers(const std::atomic<bool>* stop) : stop_(stop) {
        try {
            for (unsigned i = 0; i < kCopiesInFlight; ++i) threads_.emplace_back([this] { run(); });
        } catch (...) {
            stopThreads();  // a thread that could not start: the others must not wait forever
            throw;
        }
    }

    ~CopyWorkers() {
        stopThreads();
        for (const std::unique_ptr<Job>& job : jobs_) {
            if (job->copy) removeTemporary(job->copy->path);  // made for a row never committed
        }
    }

    std::size_t submit(const std::string& source, const std::string& target) {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::make_unique<Job>(Job{source, target}));
        changed_.notify_all();
        return jobs_.size() - 1;
    }

    std::optional<TemporaryCopy> take(std::size_t id) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return jobs_[id]->done; });
        return std::exchange(jobs_[id]->copy, std::nullopt);
    }

private:
    void stopThreads() {
        {
            std::lock_guard lock(mutex_);
            quitting_ = true;
        }
        changed_.notify_all();
        threads_.clear();  // joins; a copy under way ends (early when stopping)
    }

    struct Job {
        std::string source, target;
        bool done = false;
        std::optional<TemporaryCopy> copy;
    };

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return quitting_ || next_ < jobs_.size(); });
            if (quitting_) return;
            Job& job = *jobs_[next_++];
            lock.unlock();
            std::optional<TemporaryCopy> copy = copyToTemporary(job.source, job.target, stop_);
            lock.lock();
            job.copy = std::move(copy);
            job.done = true;
            changed_.notify_all();
        }
    }

    const std::atomic<bool>* stop_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<Job>> jobs_;
    std::size_t next_ = 0;
    bool quitting_ = false;
    std::vector<std::jthread> threads_;
};

class CopyPass {
public:
    explicit CopyPass(PassContext& context) : context_(context), workers_(context.abandoned) {}

    void run() {
        std::vector<RowState> rows = context_.leftList.allRows();
        int count = int(rows.size());
        std::deque<RowPlan> planned;
        int nextToPlan = 0;
        for (int row = 0; row < count && !context_.isAbandoned(); ++row) {
            for (; nextToPlan < count && nextToPlan <= row + kRowsAhead; ++nextToPlan) {
                planned.push_back(plan(nextToPlan, rows[nextToPlan].text));
            }
            RowPlan current = std::move(planned.front());
            planned.pop_front();
            finish(current);
        }
        sendResults();
    }

private:
    // Reads the roots as they are now, decides the row's kind and target, makes the folders a
    // file row needs and starts its copy.
    RowPlan plan(int row, const std::string& source) {
        RowPlan plan;
        plan.row = row;
        plan.source = source;
        PassRoot leftRoot = readPassRoot(context_.window, Side::left);
        PassRoot rightRoot = readPassRoot(context_.window, Side::right);
        DWORD attributes = attributesOf(source);
        // A vanished source has nothing to copy; an empty right root would make the target a
        // path relative to the current folder.
        if (attributes == INVALID_FILE_ATTRIBUTES || rightRoot.text.empty()) return plan;
        plan.leftRoot = leftRoot.text;
        plan.rightRoot = rightRoot.text;
        plan.target = swapRoot(source, leftRoot.text, rightRoot.text);
        plan.targetFolder = folderPart(plan.target);
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            plan.kind = RowPlan::folder;
            plan.targetFolder = withTrailingBackslash(plan.target);
            return plan;
        }
        plan.kind = RowPlan::file;
        if (!folders_.ensure(plan.targetFolder, leftRoot.text, rightRoot.text)) {
            plan.kind = RowPlan::blocked;
            return plan;
        }
        plan.job = workers_.submit(plan.source, plan.target);
        return plan;
    }

    void finish(const RowPlan& plan) {
        switch (plan.kind) {
            case RowPlan::missing:
            case RowPlan::blocked:
                result(plan.row, kNo);
                break;
            case RowPlan::folder:
                if (folders_.ensure(plan.targetFolder, plan.leftRoot, plan.rightRoot)) result(plan.row, kOk);
                break;
            case RowPlan::file: {
                std::optional<TemporaryCopy> copy = workers_.take(plan.job);
                result(plan.row, copy && commit(plan, *copy) ? kOk : kNo);
                break;
            }
        }
    }

    // The copy takes the target's place under the left's spelling, and never the place of
    // another entry: where another spelling of the name answers and the left folder holds an
    // entry of that spelling too, that entry is left alone.
    static bool commit(const RowPlan& plan, const TemporaryCopy& copy) {
        std::optional<std::string> onDisk = nameOnDisk(plan.target);
        std::string name = namePart(plan.target);
        if (!onDisk || *onDisk == name) return commitTemporary(copy, plan.target);
        if (leftHoldsSpelling(plan.source, *onDisk)) {
            return commitTemporary(copy, plan.target, false) && nameOnDisk(plan.target) == name;
        }
        std::string other = plan.targetFolder + *onDisk;
        return commitTemporary(copy, other) && respell(other, plan.target);
    }

    void result(int row, const char* text) {
        pending_.push_back({row, text});
        if (pending_.size() >= kResultBatch || GetTickCount64() - lastSent_ >= kResultIntervalMs) sendResults();
    }

    void sendResults() {
        if (!pending_.empty()) context_.leftList.setResults(pending_);
        pending_.clear();
        lastSent_ = GetTickCount64();
    }

    PassContext& context_;
    CopyWorkers workers_;
    TargetFolders folders_;
    std::vector<RowResult> pending_;
    ULONGLONG lastSent_ = GetTickCount64();
};

}  // namespace

void copyLeftToRight(PassContext& context) {
    if (rootsOverlap(readPassRoot(context.window, Side::left), readPassRoot(context.window, Side::right))) {
        context.window.setTimerPeriod(PassTimer::copy, 0);
        context.window.setCaption("Vellacor");
        if (!context.isAbandoned()) context.window.showMessage(kRootsOverlap);
        return;
    }
    {
        CopyPass pass(context);
        pass.run();
    }  // copies still under way finish or stop, and unused ones are removed
    if (context.isAbandoned()) return;
    context.window.setTimerPeriod(PassTimer::copy, 0);
    context.caches.leftFiles.clear();
    context.caches.rightFiles.clear();
    context.window.setCaption("Vellacor");
    context.window.showMessage(kCopyDone);
}
