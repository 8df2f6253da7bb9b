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

// The names standing in each target folder, by the key the file system compares names by,
// each folder listed once when first needed and kept current with what the pass puts there.
// A name that answers but cannot be written in the code page is kept as an empty text.
class TargetNames {
public:
    // The name on disk answering to the target's name, if any.
    std::optional<std::string> answering(const std::string& target) {
        std::lock_guard lock(guard_);
        Names& names = namesIn(folderPart(target));
        auto found = names.find(folded(namePart(target)));
        if (found == names.end()) return std::nullopt;
        return found->second;
    }

    void placed(const std::string& target) {
        std::lock_guard lock(guard_);
        std::string name = namePart(target);
        namesIn(folderPart(target)).insert_or_assign(folded(name), name);
    }

private:
    using Names = std::unordered_map<std::wstring, std::string>;

    static std::wstring folded(std::string_view name) {
        std::wstring text = toWide(name).value_or(std::wstring());
        if (!text.empty()) CharUpperBuffW(text.data(), DWORD(text.size()));
        return text;
    }

    Names& namesIn(const std::string& folder) {
        auto [at, added] = folders_.try_emplace(folder);
        if (added) {
            std::string name;
            for (FolderListing listing(folder); listing.next();) {
                std::wstring key = listing.wideName();
                CharUpperBuffW(key.data(), DWORD(key.size()));
                at->second.insert_or_assign(std::move(key), listing.ansiName(name) ? name : std::string());
            }
        }
        return at->second;
    }

    std::mutex guard_;
    std::unordered_map<std::string, Names> folders_;
};

// What one row asks for, with the roots as they read when it was planned.
struct RowJob {
    std::string source, target;
    std::string leftRoot, rightRoot;
    // What came of it; a folder row that could not be made keeps its text.
    enum Outcome { pending, ok, no, keepText } outcome = pending;
};

// Rows whose targets differ only in case name one entry where names ignore case: such rows
// take turns from looking at the target to putting the copy in place.
class TargetLocks {
public:
    std::mutex& of(const std::string& target) {
        std::wstring folded = toWide(target).value_or(std::wstring());
        if (!folded.empty()) CharUpperBuffW(folded.data(), DWORD(folded.size()));
        return locks_[std::hash<std::wstring>{}(folded) % kStripes];
    }

private:
    static constexpr std::size_t kStripes = 64;
    std::mutex locks_[kStripes];
};

// Does whole rows on several threads: each copy goes to a temporary name, reaches the disk
// and replaces its target; the pass takes the outcomes in row order.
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
    }

    std::size_t submit(RowJob job) {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::make_unique<RowJob>(std::move(job)));
        changed_.notify_all();
        return jobs_.size() - 1;
    }

    RowJob::Outcome take(std::size_t id) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return jobs_[id]->outcome != RowJob::pending; });
        RowJob::Outcome outcome = jobs_[id]->outcome;
        jobs_[id].reset();
        return outcome;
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

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return quitting_ || next_ < jobs_.size(); });
            if (quitting_) return;
            RowJob& job = *jobs_[next_++];
            lock.unlock();
            RowJob::Outcome outcome = RowJob::no;
            if (!(stop_ && stop_->load(std::memory_order_relaxed))) outcome = perform(job);
            lock.lock();
            job.outcome = outcome;
            changed_.notify_all();
        }
    }

    RowJob::Outcome perform(const RowJob& job) {
        DWORD attributes = attributesOf(job.source);
        // A vanished source has nothing to copy; an empty right root would make the target a
        // path relative to the current folder.
        if (attributes == INVALID_FILE_ATTRIBUTES || job.rightRoot.empty()) return RowJob::no;
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            return ensureFolder(withTrailingBackslash(job.target), job) ? RowJob::ok : RowJob::keepText;
        }
        if (!ensureFolder(folderPart(job.target), job)) return RowJob::no;
        std::optional<TemporaryCopy> copy = copyToTemporary(job.source, job.target, stop_);
        if (!copy) return RowJob::no;
        std::lock_guard turn(locks_.of(job.target));
        return commit(job, *copy) ? RowJob::ok : RowJob::no;
    }

    bool ensureFolder(const std::string& folder, const RowJob& job) {
        std::lock_guard lock(foldersGuard_);
        return folders_.ensure(folder, job.leftRoot, job.rightRoot);
    }

    // The copy takes the target's place under the left's spelling, and never the place of
    // another entry: where another spelling of the name answers and the left folder holds an
    // entry of that spelling too, that entry is left alone.
    bool commit(const RowJob& job, TemporaryCopy& copy) {
        std::optional<std::string> onDisk = names_.answering(job.target);
        std::string name = namePart(job.target);
        bool placed = false;
        if (!onDisk || *onDisk == name) {
            placed = commitTemporary(copy, job.target);
        } else if (onDisk->empty() || leftHoldsSpelling(job.source, *onDisk)) {
            placed = commitTemporary(copy, job.target, false) && nameOnDisk(job.target) == name;
        } else {
            std::string other = folderPart(job.target) + *onDisk;
            placed = commitTemporary(copy, other) && respell(other, job.target);
        }
        if (placed) names_.placed(job.target);
        return placed;
    }

    const std::atomic<bool>* stop_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<RowJob>> jobs_;
    std::size_t next_ = 0;
    bool quitting_ = false;
    std::mutex foldersGuard_;
    TargetFolders folders_;
    TargetLocks locks_;
    TargetNames names_;
    std::vector<std::jthread> threads_;  // last: joined before the rest goes
};

class CopyPass {
public:
    explicit CopyPass(PassContext& context) : context_(context), workers_(context.abandoned) {}

    void run() {
        std::vector<RowState> rows = context_.leftList.allRows();
        int count = int(rows.size());
        std::deque<std::size_t> inFlight;
        int nextToPlan = 0;
        for (int row = 0; row < count && !context_.isAbandoned(); ++row) {
            for (; nextToPlan < count && nextToPlan <= row + kRowsAhead; ++nextToPlan) {
                inFlight.push_back(workers_.submit(plan(rows[nextToPlan].text)));
            }
            RowJob::Outcome outcome = workers_.take(inFlight.front());
            inFlight.pop_front();
            if (outcome != RowJob::keepText) result(row, outcome == RowJob::ok ? kOk : kNo);
        }
        sendResults();
    }

private:
    // The roots are read as they are when the row is planned, so that an edit made while the
    // pass runs applies to the rows after it.
    RowJob plan(const std::string& source) {
        RowJob job;
        job.source = source;
        job.leftRoot = rootFolderText(context_.window.rootText(Side::left));
        job.rightRoot = rootFolderText(context_.window.rootText(Side::right));
        job.target = swapRoot(source, job.leftRoot, job.rightRoot);
        return job;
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
