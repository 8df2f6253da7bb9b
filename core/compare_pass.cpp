#include "compare_pass.h"

#include <memory>
#include <unordered_set>

#include "file_matching.h"
#include "fresh_facts.h"
#include "fs/find.h"
#include "fs/names.h"
#include "pass_roots.h"
#include "paths.h"
#include "scan.h"
#include "threads.h"
#include "volume_kind.h"

namespace {

const std::vector<std::string> kNoFiles;

constexpr CellColour kOneSided{0xFF0000, 0xFFFFFF};  // blue on white

struct SideState {
    Side side;
    PassRoot root;
    PathCache* cache;
    TreeScan scan;                      // facts index for index with the cache's files; the tree's folders now
    std::unique_ptr<FreshFacts> fresh;  // when the cached files are described afresh
    std::unique_ptr<FolderWalk> walk;
    bool filling = false;  // the cache is filled by this pass
    // The folders below the root, folded (index for index with scan.folders), and as a set.
    std::vector<std::wstring> foldedFolders;
    std::unordered_set<std::wstring> foldedSet;
    // Folders whose entries could not be listed, below the root and folded ("" the root).
    std::vector<std::wstring> unreadable;
    SideFiles files;
};

SideState sideOf(PassContext& context, Side side) {
    SideState state{side, readPassRoot(context.window, side), nullptr, {}, {}, {}, false, {}, {}, {}, {}};
    state.cache = side == Side::left ? &context.caches.leftFiles : &context.caches.rightFiles;
    return state;
}

// A side contributes files only when its root names an existing folder. Its cache is filled
// again when empty or when it was filled from another root; otherwise the cached files are
// described afresh. Either way one walk of the tree gives the details and the folders; this
// is its first step, the tree's own folders.
void walkSide(PassContext& context, SideState& state) {
    if (!state.root.usable) return;
    PathCache& cache = *state.cache;
    FileVisitor visitor;
    if (cache.empty() || cache.root != state.root.text) {
        state.filling = true;
        visitor = collectInto(state.scan);
    } else {
        state.fresh = std::make_unique<FreshFacts>(cache.files);
        visitor = state.fresh->visitor();
    }
    state.walk = std::make_unique<FolderWalk>(state.root.text, state.scan, std::move(visitor), context.stop);
    state.walk->walkOwnFolders();
}

// After the whole walk: the cache takes the files (its label shows the count at once), or the
// cached files take their fresh facts.
void settleCache(PassContext& context, SideState& state) {
    if (!state.walk) return;
    PathCache& cache = *state.cache;
    if (!state.filling) {
        state.scan.facts = state.fresh->take();
        return;
    }
    if (state.scan.stopped) {
        cache.clear();  // never keep half a tree
        return;
    }
    cache.files = std::move(state.scan.files);
    cache.root = state.root.text;
    context.window.setCountLabel(state.side, fileCountLabel(cache.files.size()));
}

// A side's folders below its root, folded as the file system compares names, so that a
// folder spelled Sub on one side has its counterpart in sub on the other.
std::wstring foldedBelowRoot(const std::string& folder, std::size_t rootLength) {
    return fs::nameKey(std::string_view(folder).substr(rootLength));
}

void foldFolders(SideState& state) {
    if (!state.root.usable) return;
    state.foldedFolders.clear();
    state.foldedFolders.reserve(state.scan.folders.size());
    for (const std::string& folder : state.scan.folders) {
        state.foldedFolders.push_back(foldedBelowRoot(folder, state.root.text.size()));
    }
    state.foldedSet = std::unordered_set<std::wstring>(state.foldedFolders.begin(), state.foldedFolders.end());
    state.unreadable.clear();
    for (const std::string& folder : state.scan.unreadable) {
        state.unreadable.push_back(foldedBelowRoot(folder, state.root.text.size()));
    }
}

SideFiles describeSide(PassContext& context, SideState& state) {
    if (!state.root.usable) return describeFiles(kNoFiles, {}, 0);
    SideFiles files = describeFiles(state.cache->files, state.scan.facts, state.root.text.size());
    files.stop = context.stop;
    files.progress = context.progress;
    // Read from the times first: on most trees the first file's fraction of a second settles it.
    // A volume a copy taught stores times its way; one known by its times or its file
    // system's name is taken to store them as Windows does on FAT, rounded up.
    TwoSecondStore store = twoSecondStoreOf(state.root.text);
    files.twoSecondTimes = store != TwoSecondStore::none || timesShowTwoSeconds(state.scan.facts);
    files.storesDown = store == TwoSecondStore::down;
    std::vector<fs::FileFacts>().swap(state.scan.facts);
    return files;
}

// What a side needs once its walk is whole, before the two are matched.
void describeWalked(PassContext& context, SideState& state) {
    settleCache(context, state);
    if (context.stopRequested()) return;
    foldFolders(state);
    state.files = describeSide(context, state);
    if (state.side == Side::right) indexKeys(state.files);
}

// The first step of a side's walk and, when it met no folder link, all the rest, on the
// thread that walks it: a side done early goes on while the other is still being walked.
void walkAndDescribe(PassContext& context, SideState& state) {
    walkSide(context, state);
    if (context.stopRequested() || (state.walk && state.walk->hasLinks())) return;
    describeWalked(context, state);
}

// Whether a folder both sides reach lies at the same place below both roots: then all below
// it is that one folder seen twice, identical to itself.
bool atSamePlace(const SharedFolder& shared, const SideState& side, const SideState& other) {
    return foldedBelowRoot(shared.here, side.root.text.size()) == foldedBelowRoot(shared.there, other.root.text.size());
}

// Those folders, below the roots, folded, ending "\\"; with how many links met them.
std::unordered_set<std::wstring> sharedAtSamePlace(const SideState& left, const SideState& right, std::size_t& count) {
    std::unordered_set<std::wstring> same;
    count = 0;
    for (const SideState* side : {&left, &right}) {
        const SideState& other = side == &left ? right : left;
        for (const SharedFolder& shared : side->scan.shared) {
            if (!atSamePlace(shared, *side, other)) continue;
            same.insert(foldedBelowRoot(shared.here, side->root.text.size()));
            ++count;
        }
    }
    return same;
}

// Whether a path (below its side's root) lies in a folder that the other side could not list:
// what stands there cannot be compared, so it is never offered for copying or deleting. Nor is
// what lies in a folder both sides reach at the same place.
class UnreadableOnOtherSide {
public:
    UnreadableOnOtherSide(const SideState& self, const SideState& other, const std::unordered_set<std::wstring>& same)
        : rootLength_(self.root.text.size()), folders_(other.unreadable.begin(), other.unreadable.end()) {
        folders_.insert(same.begin(), same.end());
    }

    bool holds(const std::string& path) const {
        if (folders_.empty()) return false;
        if (folders_.contains(std::wstring())) return true;  // the other root itself
        std::wstring below = fs::nameKey(std::string_view(path).substr(rootLength_));
        for (std::size_t slash = below.find(L'\\'); slash != std::wstring::npos; slash = below.find(L'\\', slash + 1)) {
            if (folders_.contains(below.substr(0, slash + 1))) return true;
        }
        return false;
    }

private:
    std::size_t rootLength_;
    std::unordered_set<std::wstring> folders_;
};

void appendOneSided(PassContext& context, const SideState& from, const SideState& to,
                    const std::unordered_set<std::wstring>& same) {
    UnreadableOnOtherSide unreadable(from, to, same);
    std::vector<ListedRow> rows;
    for (std::size_t i = 0; i < from.foldedFolders.size(); ++i) {
        if (to.foldedSet.contains(from.foldedFolders[i])) continue;
        const std::string& folder = from.scan.folders[i];
        if (unreadable.holds(folder)) continue;
        rows.push_back({folder, SeenEntry{true, true, 0, 0, from.scan.folderIndexes[i]}, {kOneSided, std::nullopt}});
    }
    if (!rows.empty()) context.list(from.side).appendListed(rows);
}

void appendFiles(PassContext& context, const SideState& from, const SideState& to, std::vector<ListedRow>& rows,
                 const std::unordered_set<std::wstring>& same) {
    UnreadableOnOtherSide unreadable(from, to, same);
    std::erase_if(rows, [&](const ListedRow& row) { return unreadable.holds(row.text); });
    if (!rows.empty()) context.list(from.side).appendListed(rows);
}

// Whether a root folder that does not exist could be made: the nearest entry above it that
// exists is a folder (so its drive or share is there, and no file stands in the way).
bool canBeMade(const std::string& root) {
    std::optional<std::wstring> path = fs::extendedPath(root);
    if (!path) return false;
    std::size_t top = fs::extendedRootLength(*path);
    for (;;) {
        DWORD attributes = fs::attributesOf(fs::NativePath(*path));
        if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (path->size() <= top) return false;
        std::size_t slash = path->rfind(L'\\');
        path->resize(slash + 1 <= top ? top : slash);
    }
}

// A right root that names no folder is listed as if empty; a copy would make it, so a
// mistyped root must not pass unnoticed.
std::string rightRootLine(const PassRoot& root) {
    return root.usable
               ? std::string()
               : std::string("\r\n") + (canBeMade(root.text) ? kRightFolderMissing : kRightFolderUnmakeable).str();
}

std::string closingMessage(PassContext& context, const SideState& left, const SideState& right,
                           std::size_t sharedAtSamePlace) {
    if (!left.root.usable) return kLeftFolderMissing.str();
    std::string message = context.leftList.rowCount() == 0 ? kNothingToCopy.str() : kCompareDone.str();
    message += rightRootLine(right.root);
    std::size_t leftOut = left.scan.leftOut + right.scan.leftOut;
    if (leftOut > 0) message += std::string("\r\n") + leftOutLine(leftOut);
    std::size_t unreadable = left.scan.unreadable.size() + right.scan.unreadable.size();
    if (unreadable > 0) message += std::string("\r\n") + unreadableLine(unreadable);
    // Folders both sides reach at one place are identical to themselves: nothing to tell.
    std::size_t links = left.scan.linksIntoOther + right.scan.linksIntoOther - sharedAtSamePlace;
    if (links > 0) message += std::string("\r\n") + linksIntoOtherLine(links);
    return message;
}

void refuseOverlap(PassContext& context) {
    // Comparing a tree with a part of itself would list entries whose deletion or copy
    // reaches the other side's own files.
    context.window.setTimerPeriod(PassTimer::compare, 0);
    context.window.setCaption(kPlainCaption);
    if (!context.stopRequested()) context.window.showMessage(kRootsOverlap);
}

}  // namespace

std::string leftOutLine(std::size_t count) { return fillIn(kLeftOut, {std::to_string(count)}); }

std::string unreadableLine(std::size_t count) { return fillIn(kUnreadableFolders, {std::to_string(count)}); }

std::string linksIntoOtherLine(std::size_t count) { return fillIn(kLinksIntoOther, {std::to_string(count)}); }

void compareFolders(PassContext& context) {
    SideState left = sideOf(context, Side::left);
    SideState right = sideOf(context, Side::right);
    if (rootsOverlap(left.root, right.root)) return refuseOverlap(context);

    {  // the two trees are walked at the same time
        Thread leftWalk([&] { walkAndDescribe(context, left); });
        if (!leftWalk.started()) {
            context.threadFailed = true;
            return;
        }
        walkAndDescribe(context, right);
    }
    if (context.stopRequested()) return;
    // Roots that share a folder in a way their texts do not show (a link, a drive letter or a
    // share leading into the other tree) are known only now.
    if (left.walk && right.walk && left.walk->overlaps(*right.walk)) {
        if (left.filling) left.cache->clear();
        if (right.filling) right.cache->clear();
        return refuseOverlap(context);
    }
    rememberRootsApart(context.caches, left.root, right.root);
    // Folder links are entered only now, each kept out of the other tree, one side after the
    // other so that neither enters what the other has entered.
    for (SideState* side : {&left, &right}) {
        if (!side->walk || !side->walk->hasLinks()) continue;
        side->walk->enterLinks((side == &left ? right : left).walk.get());
        describeWalked(context, *side);
    }
    if (context.stopRequested()) return;
    rememberSharedFolders(context.caches, SharedFolders(left.scan, right.scan));
    std::size_t sameCount = 0;
    const std::unordered_set<std::wstring> same = sharedAtSamePlace(left, right, sameCount);

    appendOneSided(context, left, right, same);
    appendOneSided(context, right, left, same);
    if (context.stopRequested()) return;

    MatchOutcome outcome = matchFiles(left.files, right.files, context.caches.md5Mode);
    if (outcome.threadFailed) {
        context.threadFailed = true;
        return;
    }
    if (context.stopRequested()) return;
    appendFiles(context, left, right, outcome.leftUnmatched, same);
    appendFiles(context, right, left, outcome.rightUnmatched, same);

    context.window.setTimerPeriod(PassTimer::compare, 0);
    context.window.setCaption(kPlainCaption);
    if (context.stopRequested()) return;
    context.window.showMessage(closingMessage(context, left, right, sameCount));
}
