#include "copy_pass.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <unordered_map>

#include "ansi_text.h"
#include "fs/find.h"
#include "fs/folders.h"
#include "fs/io.h"
#include "fs/names.h"
#include "pass_roots.h"
#include "paths.h"
#include "row_reason.h"
#include "safe_copy.h"
#include "shared_folders.h"
#include "slim_lock.h"
#include "threads.h"
#include "user_texts.h"

namespace {


// Copies in flight at once: flushing one file at a time leaves the disk idle between
// flushes, while concurrent flushes are grouped by the file system.
constexpr unsigned kCopiesInFlight = 8;
constexpr int kRowsAhead = 2 * kCopiesInFlight;

// Copies made beside their targets in a folder before the rest go through a folder of the
// copy's own: below this a folder's searches cost little.
constexpr unsigned kCopiesBesideTargets = 64;

// Results go to the list in row order, a batch at a time.
constexpr std::size_t kResultBatch = 256;
constexpr ULONGLONG kResultIntervalMs = 100;


// Why a folder could not be made, error being the system's word on the attempt.
std::string folderRefusal(const std::string& entry, DWORD error) {
    DWORD attributes = fs::attributesOf(entry);
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return fillIn(kReasonFileWhereFolder, {entry});
    }
    return fillIn(kReasonFolderNotMade, {entry, systemReason(error)});
}

// Whether the folder holding leftEntry has an entry spelled exactly name of its own: then an
// entry of that spelling on the right is that entry's counterpart, not this one's.
bool leftHoldsSpelling(const std::string& leftEntry, const std::string& name) {
    return fs::nameOnDisk(folderPart(leftEntry) + name) == name;
}

// Whether the folder's path (with or without its final "\") still leads to the folder held
// open: a link put in its place, or in the place of a folder above it, would carry a step
// taken by path outside the tree. The right root itself may be a link or a mount point: the
// user named it so.
bool pathLeadsTo(const std::string& folder, HANDLE held, const std::string& rightRoot) {
    std::optional<ULONGLONG> index = held ? fs::indexOfHandle(held) : std::nullopt;
    bool root = folder.size() <= rightRoot.size();
    return index && (root || !fs::isLink(withoutTrailingBackslash(folder))) && fs::fileIndexOf(folder) == index;
}

// Makes the folders a target needs, component by component, each spelled below the right
// root as the left spells it, and holds each open: files go into a folder through its handle,
// so that a folder swapped for a link during the pass is never written through. Remembers
// what it made or found during the pass.
class TargetFolders {
public:
    explicit TargetFolders(SharedFolders shared) : shared_(std::move(shared)) {}
    TargetFolders(const TargetFolders&) = delete;
    TargetFolders& operator=(const TargetFolders&) = delete;

    // The copy's own folders go with the pass; one still holding a copy that could not be
    // removed stays, and with it that copy.
    ~TargetFolders() {
        std::wstring ours = fs::toWide(temporaryCopyName(GetCurrentProcessId(), 0)).value_or(std::wstring());
        ours = ours.substr(0, ours.find(L'-') + 1);  // this process's temporary copies
        for (auto& [folder, known] : known_) {
            if (!known.staging) continue;
            std::optional<std::wstring> name = fs::toWide(namePart(withoutTrailingBackslash(known.stagingPath)));
            HANDLE above = handleOf(folderPart(withoutTrailingBackslash(folder)));
            fs::removeOwnFolder(known.staging, name.value_or(std::wstring()), known.handle.get(), above, ours);
        }
    }

    // folder ends with "\"; leftRoot and rightRoot as the row was planned with. why tells
    // the reason when the folder cannot be had.
    bool ensure(const std::string& folder, const std::string& leftRoot, const std::string& rightRoot, std::string& why) {
        auto known = known_.find(folder);
        if (known != known_.end()) {
            why = known->second.why;
            return known->second.made;
        }
        bool made = false;
        FileHandle handle;
        std::string entry = withoutTrailingBackslash(folder);
        if (folder.size() <= rootPartLength(folder)) {
            made = folder.empty() || fs::isExistingFolder(folder);  // a drive or share: nothing to make
            if (!made) why = fillIn(kReasonDriveMissing, {folder});
        } else if (ensure(folderPart(entry), leftRoot, rightRoot, why)) {
            bool belowRoot = folder.size() > rightRoot.size() && folder.starts_with(rightRoot);
            // Making or respelling goes by path: only while that path leads into the held folder.
            if (belowRoot && !pathLeadsTo(folderPart(entry), handleOf(folderPart(entry)), rightRoot)) {
                why = fillIn(kReasonThroughLink, {entry});
            } else {
                made = belowRoot ? ensureSpelled(entry, leftRoot + entry.substr(rightRoot.size()), why)
                                 : ensurePlain(entry, why);
            }
            if (made) {
                handle = hold(entry, belowRoot ? handleOf(folderPart(entry)) : nullptr);
                made = handle.valid();
                if (!made) why = fillIn(kReasonThroughLink, {entry});
            }
            // A folder the left reaches too through a link: writing into it changes the left.
            if (made && !shared_.empty() && shared_.holds(handle.get(), fs::indexOfHandle(handle.get()).value_or(0))) {
                made = false;
                why = fillIn(kReasonSharedTarget, {entry});
            }
        }
        if (made) why.clear();
        known_.emplace(folder, Known{made, why, std::move(handle)});
        return made;
    }

    // The folder held open, once ensure has made or found it; null otherwise.
    HANDLE handleOf(const std::string& folder) const {
        auto known = known_.find(folder);
        return known != known_.end() && known->second.handle ? known->second.handle.get() : nullptr;
    }

    // A folder of the copy's own inside the held folder, made through its handle once many
    // copies go there, where the folder's further temporary copies are made. Under Wine
    // every create of a new name reads its whole folder, and a create through a folder's
    // handle holds a lock of the process meanwhile: in a folder of thousands of entries the
    // copies would wait on each other's searches, while this one holds a few. The first
    // copies into a folder, while its searches cost little, are made beside their targets,
    // so that a tree of small folders gets no such folder. Nothing where it cannot be made
    // (the copies are then made beside their targets too).
    TemporaryPlace stagingOf(const std::string& folder) {
        auto known = known_.find(folder);
        if (known == known_.end() || !known->second.handle) return {};
        Known& at = known->second;
        if (at.copies < kCopiesBesideTargets) {
            ++at.copies;
            return {};
        }
        if (!at.stagingTried) {
            at.stagingTried = true;
            static std::atomic<unsigned> counter{0};
            for (int attempt = 0; attempt < 16 && !at.staging; ++attempt) {
                char name[48];
                wsprintfA(name, "~vlc%lx-s%x", GetCurrentProcessId(), counter++);
                at.staging = fs::createNewFolderIn(at.handle.get(), fs::toWide(name).value_or(std::wstring()),
                                                   fs::kFolderHoldAccess | FILE_ADD_FILE | DELETE);
                if (at.staging) at.stagingPath = withTrailingBackslash(folder + name);
                DWORD error = GetLastError();
                if (!at.staging && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
            }
        }
        return at.staging ? TemporaryPlace{at.staging.get(), at.stagingPath} : TemporaryPlace{};
    }

private:
    struct Known {
        bool made;
        std::string why;
        FileHandle handle;
        FileHandle staging = FileHandle();
        std::string stagingPath = {};
        bool stagingTried = false;
        unsigned copies = 0;  // made beside their targets so far
    };

    // Opens the folder: through its parent's handle below the right root (the root and above
    // as their texts lead), and takes it only when its path is no link and leads to the very
    // folder opened, at a moment after the open.
    static FileHandle hold(const std::string& entry, HANDLE parent) {
        FileHandle handle;
        if (parent) {
            std::optional<std::wstring> name = fs::toWide(namePart(entry));
            if (name) handle = fs::openIn(parent, *name, fs::kFolderHoldAccess, FILE_DIRECTORY_FILE);
        } else {
            handle = fs::openFolderToHold(entry);
        }
        if (!handle || !parent) return handle;
        return pathLeadsTo(entry, handle.get(), {}) ? std::move(handle) : FileHandle();
    }

    static bool ensurePlain(const std::string& entry, std::string& why) {
        if (fs::isExistingFolder(entry)) return true;
        if (fs::createFolder(entry) && fs::isExistingFolder(entry)) return true;
        why = folderRefusal(entry, GetLastError());
        return false;
    }

    // A folder below the right root, spelled as the left spells it: one standing under
    // another spelling of the same name takes the left's, unless it is the counterpart of a
    // left folder of that spelling or another folder answers too. A link is never a folder
    // of the tree here: what lies behind it is outside the root.
    static bool ensureSpelled(const std::string& entry, const std::string& leftEntry, std::string& why) {
        std::vector<std::string> answering = fs::namesAnswering(entry);
        std::string name = namePart(entry);
        bool made = false;
        if (answering.empty()) {
            // No entry has the name in any spelling: one that answers all the same (a short
            // name of a long one) is another entry's, so the folder must be made here.
            if (!fs::createFolder(entry)) {
                why = folderRefusal(entry, GetLastError());
            } else if (!(made = fs::nameOnDisk(entry) == name)) {
                why = fillIn(kReasonSpellingHeld, {entry});
            }
        } else if (std::find(answering.begin(), answering.end(), name) != answering.end()) {
            made = ensurePlain(entry, why);
        } else if (answering.size() > 1 || answering.front().empty() || leftHoldsSpelling(leftEntry, answering.front())) {
            // Those are other entries' counterparts; this one must stand beside them, if it can.
            made = fs::createFolder(entry) && fs::nameOnDisk(entry) == name;
            if (!made) why = fillIn(kReasonSpellingHeld, {entry});
        } else {
            std::string other = folderPart(entry) + answering.front();
            if (!fs::isExistingFolder(other)) {
                why = fillIn(kReasonFileWhereFolder, {other});
            } else if (fs::isLink(other)) {
                why = fillIn(kReasonThroughLink, {other});
            } else if (!(made = respell(other, entry) && fs::isExistingFolder(entry))) {
                why = fillIn(kReasonNotRespelled, {other, lastErrorReason()});
            }
        }
        return made;  // hold() then takes it only when it is no link
    }

    SharedFolders shared_;
    std::unordered_map<std::string, Known> known_;
};

// The names standing in each target folder, by the key the file system compares names by,
// each folder listed once when first needed and kept current with what the pass puts there.
// A name that answers but cannot be written in the code page is kept as an empty text.
class TargetNames {
public:
    // The name on disk answering to the target's name: the target's own when it stands
    // there, else the one other spelling; an empty text when several others (or a name the
    // code page cannot write) answer. Nothing when none does.
    std::optional<std::string> answering(const std::string& target, HANDLE folder) {
        std::lock_guard lock(guard_);
        Names& names = namesIn(folderPart(target), folder);
        auto found = names.find(keyOf(namePart(target)));
        if (found == names.end() || found->second.empty()) return std::nullopt;
        const std::vector<std::string>& spellings = found->second;
        std::string name = namePart(target);
        if (std::find(spellings.begin(), spellings.end(), name) != spellings.end()) return name;
        return spellings.size() == 1 ? spellings.front() : std::string();
    }

    // The target now stands under its own name, in place of the spelling it replaced, if any.
    void placed(const std::string& target, const std::optional<std::string>& replaced, HANDLE folder) {
        std::lock_guard lock(guard_);
        std::string name = namePart(target);
        std::vector<std::string>& spellings = namesIn(folderPart(target), folder)[keyOf(name)];
        if (replaced && !replaced->empty()) std::erase(spellings, *replaced);
        if (std::find(spellings.begin(), spellings.end(), name) == spellings.end()) spellings.push_back(name);
    }

private:
    using Names = std::unordered_map<std::wstring, std::vector<std::string>>;

    static std::wstring keyOf(const std::string& name) { return fs::nameKey(name); }

    // Listed through the folder's handle where the pass holds one.
    Names& namesIn(const std::string& folder, HANDLE handle) {
        auto [at, added] = folders_.try_emplace(folder);
        if (!added) return at->second;
        auto take = [&](fs::FolderListing& listing) {
            std::string name;
            while (listing.next()) {
                at->second[fs::foldedName(listing.wideName())].push_back(listing.ansiName(name) ? name : std::string());
            }
        };
        if (handle) {
            fs::FolderListing listing(handle);
            take(listing);
        } else {
            fs::FolderListing listing(folder);
            take(listing);
        }
        return at->second;
    }

    SlimLock guard_;
    std::unordered_map<std::string, Names> folders_;
};

// What one row asks for, with the roots as they read when it was planned.
struct RowJob {
    std::string source, target;
    // The same as the system takes them, made once for the row's every look and open.
    fs::NativePath nativeSource, nativeTarget;
    std::string leftRoot, rightRoot;
    // Source and target each lie below their roots (".." and "/" resolved), and the roots lie
    // apart: otherwise the target is not the row's place in the right tree.
    bool placed = false;
    // What came of it; a folder row that could not be made keeps its text.
    enum Outcome { pending, ok, no, keepText } outcome = pending;
    std::string reason;  // why, when not ok
};

struct RowOutcome {
    RowJob::Outcome outcome;
    std::string reason;
};

// Rows whose targets differ only in case name one entry where names ignore case: such rows
// take turns from looking at the target to putting the copy in place.
class TargetLocks {
public:
    SlimLock& of(const std::string& target) {
        std::wstring folded = fs::nameKey(target);
        return locks_[std::hash<std::wstring>{}(folded) % kStripes];
    }

private:
    static constexpr std::size_t kStripes = 64;
    SlimLock locks_[kStripes];
};

// Does whole rows on several threads: each copy goes to a temporary name, reaches the disk
// and replaces its target; the pass takes the outcomes in row order.
class CopyWorkers {
public:
    CopyWorkers(std::stop_token stop, SharedFolders shared) : stop_(stop), folders_(std::move(shared)) {
        for (unsigned i = 0; i < kCopiesInFlight; ++i) {
            if (!threads_.emplace_back([this] { run(); }).started()) {
                stopThreads();  // a thread that could not start: the others must not wait forever
                return;
            }
        }
    }

    // Whether every worker started; the pass runs only then.
    bool started() const { return !threads_.empty(); }

    ~CopyWorkers() {
        stopThreads();
    }

    std::size_t submit(RowJob job) {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::make_unique<RowJob>(std::move(job)));
        jobWaiting_.notifyOne();
        return jobs_.size() - 1;
    }

    RowOutcome take(std::size_t id) {
        std::unique_lock lock(mutex_);
        outcomeKnown_.wait(lock, [&] { return jobs_[id]->outcome != RowJob::pending; });
        RowOutcome outcome{jobs_[id]->outcome, std::move(jobs_[id]->reason)};
        jobs_[id].reset();
        return outcome;
    }

private:
    void stopThreads() {
        {
            std::lock_guard lock(mutex_);
            quit_.request_stop();
        }
        jobWaiting_.notifyAll();
        threads_.clear();  // joins; a copy under way ends (early when stopping)
    }

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            jobWaiting_.wait(lock, [&] { return quit_.stop_requested() || next_ < jobs_.size(); });
            if (quit_.stop_requested()) return;
            RowJob& job = *jobs_[next_++];
            lock.unlock();
            RowJob::Outcome outcome = RowJob::no;
            std::string why = kReasonCopyStopped;
            if (!stop_.stop_requested()) outcome = perform(job, why);
            lock.lock();
            job.outcome = outcome;
            job.reason = std::move(why);
            outcomeKnown_.notifyOne();  // only the pass waits for outcomes
        }
    }

    // why: the reason when the outcome is not ok.
    RowJob::Outcome perform(const RowJob& job, std::string& why) {
        // A row is a folder's when it ends with "\"; a row whose source is now of the other
        // kind, or gone, has nothing to copy.
        bool folderRow = endsWithBackslash(job.source);
        RowJob::Outcome failed = folderRow ? RowJob::keepText : RowJob::no;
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
        if (folderRow) return ensureFolder(job.target, job, why) ? RowJob::ok : RowJob::keepText;
        if (!ensureFolder(folderPart(job.target), job, why)) return RowJob::no;
        HANDLE folder = heldFolder(folderPart(job.target));
        TargetKnown known = TargetKnown::absent;
        if (names_.answering(job.target, folder)) {
            // The look opens the target, which a row of another case spelling may be
            // replacing at that moment: it takes its turn too.
            std::lock_guard turn(locks_.of(job.target));
            why = replaceRefusal(job.nativeSource, job.nativeTarget);
            if (!why.empty()) return RowJob::no;
            known = TargetKnown::replaceable;
        }
        // The folder's parent too: a copy dropped after its folder was moved away is found there.
        HANDLE parent = heldFolder(folderPart(withoutTrailingBackslash(folderPart(job.target))));
        TemporaryPlace place = stagingOf(folderPart(job.target));
        std::optional<TemporaryCopy> copy = copyToTemporary(job.nativeSource, job.target, stop_, known, folder, &why,
                                                             parent, place.folder ? &place : nullptr);
        if (!copy) return RowJob::no;
        std::lock_guard turn(locks_.of(job.target));
        return commit(job, *copy, why) ? RowJob::ok : RowJob::no;
    }

    bool ensureFolder(const std::string& folder, const RowJob& job, std::string& why) {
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
    bool commit(const RowJob& job, TemporaryCopy& copy, std::string& why) {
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
            if (!placed) why = fillIn(kReasonSpellingHeld, {folderPart(job.target) + (onDisk->empty() ? name : *onDisk)});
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

    std::stop_token stop_;
    SlimLock mutex_;
    // Workers wait for jobs, the pass for outcomes: each wakes one thread, not all nine.
    SlimCondition jobWaiting_, outcomeKnown_;
    std::vector<std::unique_ptr<RowJob>> jobs_;
    std::size_t next_ = 0;
    std::stop_source quit_;  // the workers' own end, once the pass has what it needs
    SlimLock foldersGuard_;
    TargetFolders folders_;
    TargetLocks locks_;
    TargetNames names_;
    std::vector<Thread> threads_;  // last: joined before the rest goes
};

class CopyPass {
public:
    explicit CopyPass(PassContext& context)
        : context_(context), workers_(context.stop, sharedFoldersOf(context.caches)) {}

    void run() {
        std::vector<RowState> rows = context_.leftList.allRows();
        int count = int(rows.size());
        if (context_.progress) context_.progress->begin(count);
        std::deque<std::size_t> inFlight;
        int nextToPlan = 0;
        for (int row = 0; row < count && !context_.stopRequested(); ++row) {
            for (; nextToPlan < count && nextToPlan <= row + kRowsAhead; ++nextToPlan) {
                inFlight.push_back(workers_.submit(plan(rows[nextToPlan].text)));
            }
            RowOutcome outcome = workers_.take(inFlight.front());
            inFlight.pop_front();
            if (outcome.outcome == RowJob::no) failedRows_.add(rows[row].text, outcome.reason);
            if (outcome.outcome == RowJob::ok) result(row, kResultOk.c_str(), {});
            if (outcome.outcome == RowJob::no) result(row, kResultNo.c_str(), std::move(outcome.reason));
            if (context_.progress) context_.progress->done.store(row + 1, std::memory_order_relaxed);
        }
        sendResults();
    }

    const FailedRows& failedRows() const { return failedRows_; }
    bool started() const { return workers_.started(); }

private:
    // The roots are read as they are when the row is planned, so that an edit made while the
    // pass runs applies to the rows after it.
    RowJob plan(const std::string& source) {
        RowJob job;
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
            overlapping_ = !rootsApart(context_.caches, passRootOf(job.leftRoot), passRootOf(job.rightRoot),
                                       context_.stop);
            leftScope_ = RootScope(job.leftRoot);
            rightScope_ = RootScope(job.rightRoot);
        }
        job.placed = !overlapping_ && leftScope_.contains(job.nativeSource) && rightScope_.contains(job.nativeTarget);
        return job;
    }

    void result(int row, const char* text, std::string reason) {
        pending_.push_back({row, text, std::move(reason)});
        if (pending_.size() >= kResultBatch || GetTickCount64() - lastSent_ >= kResultIntervalMs) sendResults();
    }

    void sendResults() {
        if (!pending_.empty()) context_.leftList.setResults(pending_);
        pending_.clear();
        lastSent_ = GetTickCount64();
    }

    PassContext& context_;
    CopyWorkers workers_;
    std::string checkedLeft_, checkedRight_;
    bool overlapping_ = false;
    RootScope leftScope_, rightScope_;
    std::vector<RowResult> pending_;
    ULONGLONG lastSent_ = GetTickCount64();
    FailedRows failedRows_;
};

}  // namespace

void copyLeftToRight(PassContext& context) {
    if (!rootsApart(context.caches, readPassRoot(context.window, Side::left), readPassRoot(context.window, Side::right),
                    context.stop)) {
        context.window.setTimerPeriod(PassTimer::copy, 0);
        context.window.setCaption(kPlainCaption);
        if (!context.stopRequested()) context.window.showMessage(kRootsOverlap);
        return;
    }
    FailedRows failedRows;
    {
        CopyPass pass(context);
        if (!pass.started()) {
            context.threadFailed = true;
            return;
        }
        pass.run();
        failedRows = pass.failedRows();
    }  // copies still under way finish or stop, and unused ones are removed
    if (context.stopRequested()) return;
    context.window.setTimerPeriod(PassTimer::copy, 0);
    context.caches.leftFiles.clear();
    context.caches.rightFiles.clear();
    context.window.setCaption(kPlainCaption);
    context.window.showMessage(withFailedRows(kCopyDone, failedRows));
}
