#include "delete_pass.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "ansi_text.h"
#include "fs/find.h"
#include "fs/held_folder.h"
#include "fs/names.h"
#include "fs/recycle_bin.h"
#include "pass_roots.h"
#include "paths.h"
#include "row_reason.h"
#include "shared_folders.h"
#include "user_texts.h"

namespace {

// A drive letter with "\" or a share: "Z:" or "sub" would name the current folder or one in it.
bool isFullyQualified(std::string_view path) {
    std::string text(path);
    std::replace(text.begin(), text.end(), '/', '\\');
    fs::RootKind kind = fs::rootPrefixOf(std::string_view(text)).kind;
    return kind == fs::RootKind::drive || kind == fs::RootKind::share;
}

using Components = std::vector<std::wstring>;

std::wstring joined(const Components& parts, std::size_t count) {
    std::wstring path;
    for (std::size_t i = 0; i < count; ++i) {
        if (i) path += L'\\';
        path += parts[i];
    }
    return path;
}

bool sameEntry(const SeenEntry& seen, const fs::FileFacts& now, bool folder) {
    if (!seen.known) return true;  // a row no comparison made: the other guards alone
    if (seen.folder != folder) return false;
    if (seen.index != 0 && now.index != 0 && seen.index != now.index) return false;
    if (folder) return true;
    std::uint64_t written = (std::uint64_t(now.lastWrite.dwHighDateTime) << 32) | now.lastWrite.dwLowDateTime;
    return seen.size == now.size && seen.lastWrite == written;
}

// The folders of one side's tree, each reached from the root through its parent and held
// open, so that a folder swapped for a link (or renamed away) after it was checked is never
// worked in.
class HeldTreeWalk {
public:
    explicit HeldTreeWalk(const std::optional<std::wstring>& root) {
        if (root) root_ = fs::HeldFolder::open(*root);
    }

    // The folder holding the row's entry: the first count components below the root.
    fs::HeldFolder* folder(const Components& parts, std::size_t count) {
        if (count == 0) return root_ ? &*root_ : nullptr;
        std::wstring key = joined(parts, count);
        auto known = held_.find(key);
        if (known != held_.end()) return known->second ? &*known->second : nullptr;
        std::optional<fs::HeldFolder> opened;
        if (fs::HeldFolder* parent = folder(parts, count - 1)) opened = parent->openSub(parts[count - 1]);
        auto placed = held_.emplace(std::move(key), std::move(opened)).first;
        return placed->second ? &*placed->second : nullptr;
    }

    // Whether the way from the root to the entry holds a name that differs from another
    // name in its folder only in case: the shell, which takes plain paths, might reach the other.
    bool caseTwinOnTheWay(const Components& parts) {
        for (std::size_t count = 0; count < parts.size(); ++count) {
            fs::HeldFolder* at = folder(parts, count);
            if (!at || at->hasCaseTwin(parts[count])) return true;
        }
        return false;
    }

    // Whether a folder on the way from the root to the entry (the root too) is one both trees
    // reach, or cannot be held to tell.
    bool sharedOnTheWay(const Components& parts, const SharedFolders& shared) {
        if (shared.empty()) return false;
        for (std::size_t count = 0; count < parts.size(); ++count) {
            fs::HeldFolder* at = folder(parts, count);
            if (!at || shared.holds(at->handle(), at->index())) return true;
        }
        return false;
    }

    // Forgets the held folder at key and every one below it, before it is removed.
    void release(const std::wstring& key) {
        for (auto it = held_.lower_bound(key); it != held_.end() && it->first.starts_with(key);) {
            bool below = it->first.size() == key.size() || it->first[key.size()] == L'\\';
            it = below ? held_.erase(it) : std::next(it);
        }
    }

    void releaseAll() {
        held_.clear();
        root_.reset();
    }

private:
    std::optional<fs::HeldFolder> root_;
    std::map<std::wstring, std::optional<fs::HeldFolder>> held_;
};

// Empties a folder through its handle, each entry by its true name and only while it is the
// entry listed; links inside are removed themselves, never entered. False when anything stays.
bool emptyFolder(fs::HeldFolder& folder, std::stop_token stop) {
    const auto* listed = folder.entries();
    if (!listed) return false;
    bool emptied = true;
    for (const auto& [name, facts] : *listed) {
        if (stop.stop_requested()) return false;
        if (!fs::spellableName(name)) {
            // Opened by that name it would be another entry (x\y.txt, ..\z) or none: it
            // stays, and with it the folder.
            emptied = false;
        } else if (facts.attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            emptied = folder.removeLink(name) && emptied;
        } else if (facts.attributes & FILE_ATTRIBUTE_DIRECTORY) {
            std::optional<fs::HeldFolder> sub = folder.openSub(name, true);
            emptied = sub && emptyFolder(*sub, stop) && sub->markForRemoval() && emptied;
        } else {
            emptied = folder.deleteFile(name) && emptied;
        }
    }
    return emptied;
}

// Whether the shell might reach outside the folder should it delete it itself (where it
// cannot move it to the Recycle Bin, such as a volume without one): it walks by plain paths,
// entering folder links and reading a name that holds "\" as a path. Also when a folder
// below cannot be looked through.
bool shellMightLeave(fs::HeldFolder& folder, const std::stop_token& stop) {
    const auto* listed = folder.entries();
    if (!listed) return true;
    for (const auto& [name, facts] : *listed) {
        if (stop.stop_requested()) return true;
        if (!fs::spellableName(name) || (facts.attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
        // A plain path to such a name reaches another entry, or none.
        if (!fs::plainPathKeeps(name) || folder.hasCaseTwin(name)) return true;
        if (!(facts.attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        std::optional<fs::HeldFolder> sub = folder.openSub(name);
        if (!sub || shellMightLeave(*sub, stop)) return true;
    }
    return false;
}

bool shellMightLeave(fs::HeldFolder& parent, const std::wstring& name, const std::stop_token& stop) {
    std::optional<fs::HeldFolder> folder = parent.openSub(name);
    return !folder || shellMightLeave(*folder, stop);
}

constexpr std::size_t kWalked = std::size_t(-1);  // not handed to the shell

// Whether the folder, or any folder below it, is one both trees reach (or cannot be looked
// through to tell). Links inside are not entered: removing one leaves what it leads to.
bool holdsShared(fs::HeldFolder& folder, const SharedFolders& shared, const std::stop_token& stop) {
    if (shared.holds(folder.handle(), folder.index())) return true;
    const auto* listed = folder.entries();
    if (!listed) return true;
    for (const auto& [name, facts] : *listed) {
        if (stop.stop_requested()) return true;
        if (!(facts.attributes & FILE_ATTRIBUTE_DIRECTORY) || (facts.attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        std::optional<fs::HeldFolder> sub = folder.openSub(name);
        if (!sub || holdsShared(*sub, shared, stop)) return true;
    }
    return false;
}

// What the pass makes of a checked row: planned as the walk finds it (refused, gone, left to
// the Recycle Bin, or covered by a folder above that goes), then settled once the shell is done.
struct DeleteRowPlan {
    enum Kind { no, ok, recycle, covered } kind = no;
    std::string reason;
    std::wstring cover;            // of a covered row: the folder it went with
    fs::NativePath recycled;       // of a recycled row: its path, looked at once the shell is done
    std::size_t handed = kWalked;  // of a recycled row: its place in the shell's batch
    bool forGood = false;          // of an ok row: gone off the disk where the Recycle Bin was asked for
};

DeleteRowPlan refused(std::string reason) { return {DeleteRowPlan::no, std::move(reason), {}, {}}; }
DeleteRowPlan went(bool forGood) {
    DeleteRowPlan plan{DeleteRowPlan::ok, {}, {}, {}};
    plan.forGood = forGood;
    return plan;
}

class DeletePass {
public:
    DeletePass(const std::string& rootText, DeleteTo to, const SharedFolders& shared, std::stop_token stop)
        : root_(rootText), walk_(root_.extended()), to_(to), shared_(shared), stop_(stop) {
        if (to_ == DeleteTo::recycleBin) bin_.emplace();
    }

    DeleteRowPlan plan(const RowState& row) {
        const std::string& path = row.text;
        // Only what lies below the list's own root, named by a full path (a relative text would
        // name whatever the current folder holds).
        std::size_t start = path.find_first_not_of(' ');
        if (start == std::string::npos || !isFullyQualified(std::string_view(path).substr(start))) {
            return refused(kReasonDeleteOutsideRoot);
        }
        fs::NativePath native(path);  // the row's path as the system takes it, made once
        std::optional<Components> parts = root_.componentsBelow(native);
        if (!parts) return refused(kReasonDeleteOutsideRoot);
        if (std::optional<std::wstring> cover = removedAbove(*parts)) {
            return {DeleteRowPlan::covered, {}, std::move(*cover), {}};
        }
        bool intoBin = to_ == DeleteTo::recycleBin;
        fs::HeldFolder* folder = walk_.folder(*parts, parts->size() - 1);
        if (!folder) return refused(kReasonWayChanged);
        const std::wstring& name = parts->back();
        std::optional<fs::FileFacts> facts = folder->entry(name);  // by its exact name only
        if (!facts) return refused(kReasonGone);
        bool isFolder = (facts->attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // A row is a folder's when it ends with "\"; a file row whose name now belongs to a
        // folder is not that folder's row, nor the other way round.
        if (isFolder != endsWithBackslash(path)) return refused(isFolder ? kReasonBecameFolder : kReasonBecameFile);
        if (!sameEntry(row.seen, *facts, isFolder)) return refused(kReasonChanged);
        std::wstring key = joined(*parts, parts->size());
        // What the other tree reaches through a link is the other side's too.
        if (walk_.sharedOnTheWay(*parts, shared_)) return refused(kReasonSharedFolder);
        if (isFolder && !shared_.empty() && !(facts->attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            std::optional<fs::HeldFolder> sub = folder->openSub(name);
            if (!sub || holdsShared(*sub, shared_, stop_)) return refused(kReasonSharedFolder);
        }
        if (facts->attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            // A link goes by itself or not at all; the shell might follow it.
            if (folder->removeLink(name)) return went(intoBin);
            return refused(kReasonLinkStays);
        }
        std::wstring extended = fs::childPath(*root_.extended(), key);
        if (intoBin) {
            // The shell gets only what the bin takes whole in one move; the cheap looks first,
            // the walk below a folder only where the shell could take it.
            std::optional<std::wstring> shellPath = bin_->takesWhole(extended);
            if (shellPath && !walk_.caseTwinOnTheWay(*parts) && !(isFolder && shellMightLeave(*folder, name, stop_))) {
                // The shell deletes by path: given a link to a file that opens as its target
                // (Wine), it would move the target.
                if (!isFolder && !folder->isOwnFile(name)) return refusedFile();
                DeleteRowPlan outcome{DeleteRowPlan::recycle, {}, {}, std::move(native)};
                outcome.handed = recycled_.size();
                recycled_.push_back(std::move(*shellPath));
                if (isFolder) removed_.emplace(key, outcome.handed);
                return outcome;
            }
        }
        // Everything else goes through the handles, off the disk.
        bool gone = isFolder ? removeFolder(*folder, name, key) : deleteFileIn(*folder, name);
        if (!gone) return isFolder ? refusedFolder() : refusedFile();
        if (isFolder) removed_.emplace(key, kWalked);
        return went(intoBin);
    }

    // Hands the batch to the shell and learns where each entry went.
    void recycle() {
        if (recycled_.empty()) return;
        walk_.releaseAll();  // nothing of ours may hold what the shell moves
        wentTo_ = fs::moveToRecycleBin(recycled_);
    }

    DeleteRowPlan settle(const DeleteRowPlan& planned) {
        if (planned.kind == DeleteRowPlan::covered) {
            // A row below a folder that went is settled by that folder.
            auto cover = removed_.find(planned.cover);
            std::size_t handed = cover == removed_.end() ? kWalked : cover->second;
            if (handed == kWalked) return went(to_ == DeleteTo::recycleBin);
            return byBin(handed);
        }
        if (planned.kind != DeleteRowPlan::recycle) return planned;
        if (!planned.recycled || !isGone(planned.recycled)) return refused(kReasonNotRecycled);
        return byBin(planned.handed);
    }

private:
    DeleteRowPlan byBin(std::size_t handed) const {
        fs::BinOutcome outcome = handed < wentTo_.size() ? wentTo_[handed] : fs::BinOutcome::stayed;
        if (outcome == fs::BinOutcome::stayed) return refused(kReasonNotRecycled);
        return went(outcome == fs::BinOutcome::deleted);
    }

    // A file that stays: a link that opens as its target has its own reason.
    static DeleteRowPlan refusedFile() {
        DWORD error = GetLastError();
        if (error == fs::kErrorLinkToFile) return refused(kReasonFileLinkStays);
        return refused(fillIn(kReasonNotRemoved, {systemReason(error)}));
    }

    // A folder that stays: one whose last failure inside was a link that opens as its target
    // says so.
    static DeleteRowPlan refusedFolder() {
        DWORD error = GetLastError();
        if (error == fs::kErrorLinkToFile) return refused(kReasonHoldsFileLink);
        return refused(fillIn(kReasonNotRemoved, {systemReason(error)}));
    }

    static bool isGone(const fs::NativePath& path) { return fs::attributesOf(path) == INVALID_FILE_ATTRIBUTES; }

    std::optional<std::wstring> removedAbove(const Components& parts) const {
        for (std::size_t count = 1; count < parts.size(); ++count) {
            std::wstring key = joined(parts, count);
            if (removed_.contains(key)) return key;
        }
        return std::nullopt;
    }

    static bool deleteFileIn(fs::HeldFolder& folder, const std::wstring& name) {
        return folder.deleteFile(name) && !folder.stillHolds(name);
    }

    bool removeFolder(fs::HeldFolder& parent, const std::wstring& name, const std::wstring& key) {
        walk_.release(key);
        bool marked = false;
        {
            std::optional<fs::HeldFolder> folder = parent.openSub(name, true);
            if (!folder) return false;
            bool emptied = emptyFolder(*folder, stop_);
            marked = emptied && folder->markForRemoval();
        }  // closed here: a folder marked for removal goes with its last handle
        return marked && !parent.stillHolds(name);
    }

    RootScope root_;
    HeldTreeWalk walk_;
    DeleteTo to_;
    const SharedFolders& shared_;
    std::stop_token stop_;
    std::optional<fs::RecycleBin> bin_;  // where the Recycle Bin lies, when asked for
    // Folders gone (or handed to the shell) in this pass, each with its place in the batch.
    std::map<std::wstring, std::size_t> removed_;
    std::vector<std::wstring> recycled_;
    std::vector<fs::BinOutcome> wentTo_;
};

}  // namespace

void deleteCheckedRows(PassContext& context, Side side, const std::string& closingMessage, DeleteTo to) {
    ResultList& list = context.list(side);
    PassRoot left = readPassRoot(context.window, Side::left), right = readPassRoot(context.window, Side::right);
    if (!rootsApart(context.caches, left, right, context.stop)) {
        // Rows of trees that share folders might name one entry from both sides.
        if (!context.stopRequested()) context.window.showMessage(kRootsOverlap);
        return;
    }
    std::vector<RowState> rows = list.allRows();
    DeletePass pass((side == Side::left ? left : right).text, to, sharedFoldersOf(context.caches), context.stop);
    std::vector<std::pair<int, DeleteRowPlan>> planned;
    for (int row = 0; row < int(rows.size()); ++row) {
        if (rows[row].checked != 1) continue;
        if (context.stopRequested()) return;
        SetLastError(0);
        planned.emplace_back(row, pass.plan(rows[row]));
    }
    pass.recycle();
    std::vector<RowResult> results;
    std::vector<int> gone;
    FailedRows failed;
    std::size_t forGood = 0;
    for (auto& [row, plan] : planned) {
        DeleteRowPlan settled = pass.settle(plan);
        bool removed = settled.kind == DeleteRowPlan::ok;
        results.push_back({row, removed ? kResultOk.str() : kResultNo.str(), removed ? std::string() : settled.reason});
        if (removed) gone.push_back(row);
        if (!removed) failed.add(rows[row].text, settled.reason);
        if (removed && settled.forGood) ++forGood;
    }
    list.setResults(results);
    list.deleteRows(gone);
    if (context.stopRequested()) return;
    context.window.showMessage(withFailedRows(withDeletedForGood(closingMessage, forGood), failed));
}
