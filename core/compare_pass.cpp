#include "compare_pass.h"

#include <thread>
#include <unordered_set>

#include "file_matching.h"
#include "fresh_facts.h"
#include "pass_roots.h"
#include "paths.h"
#include "scan.h"
#include "volume_kind.h"

namespace {

const std::vector<std::string> kNoFiles;

constexpr Colour kOneSidedText = 0xFF0000;  // blue
constexpr Colour kOneSidedBack = 0xFFFFFF;  // white

struct SideState {
    Side side;
    PassRoot root;
    PathCache* cache;
    TreeScan scan;  // facts index for index with the cache's files; the tree's folders now
    // The folders below the root, folded (index for index with scan.folders), and as a set.
    std::vector<std::wstring> foldedFolders;
    std::unordered_set<std::wstring> foldedSet;
    SideFiles files;
};

SideState sideOf(PassContext& context, Side side) {
    SideState state{side, readPassRoot(context.window, side), nullptr, {}, {}, {}, {}};
    state.cache = side == Side::left ? &context.caches.leftFiles : &context.caches.rightFiles;
    return state;
}

// A side contributes files only when its root names an existing folder. Its cache is filled
// again when empty or when it was filled from another root, and its label then shows the
// count at once; otherwise the cached files are described afresh. Either way one walk of the
// tree gives the details and the folders.
void prepareSide(PassContext& context, SideState& state) {
    PathCache& cache = *state.cache;
    if (!state.root.usable) return;
    if (cache.empty() || cache.root != state.root.text) {
        state.scan = cache.fill(state.root.text, context.abandoned);
        if (!state.scan.stopped) context.window.setCountLabel(state.side, fileCountLabel(cache.files.size()));
    } else {
        state.scan = factsAfresh(cache.files, state.root.text, context.abandoned);
    }
}

// A side's folders below its root, folded as the file system compares names, so that a
// folder spelled Sub on one side has its counterpart in sub on the other.
std::wstring foldedBelowRoot(const std::string& folder, std::size_t rootLength) {
    return foldedName(toWide(std::string_view(folder).substr(rootLength)).value_or(std::wstring()));
}

void foldFolders(SideState& state) {
    if (!state.root.usable) return;
    state.foldedFolders.clear();
    state.foldedFolders.reserve(state.scan.folders.size());
    for (const std::string& folder : state.scan.folders) {
        state.foldedFolders.push_back(foldedBelowRoot(folder, state.root.text.size()));
    }
    state.foldedSet = std::unordered_set<std::wstring>(state.foldedFolders.begin(), state.foldedFolders.end());
}

void appendOneSided(PassContext& context, const SideState& from, const SideState& to) {
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < from.foldedFolders.size(); ++i) {
        if (!to.foldedSet.contains(from.foldedFolders[i])) rows.push_back(from.scan.folders[i]);
    }
    if (rows.empty()) return;
    int first = context.list(from.side).appendRows(rows);
    if (first < 0) return;
    context.window.setCellColours(from.side, first, int(rows.size()), 0, kOneSidedText, kOneSidedBack);
}

SideFiles describeSide(PassContext& context, SideState& state) {
    if (!state.root.usable) return describeFiles(kNoFiles, {}, 0);
    SideFiles files = describeFiles(state.cache->files, state.scan.facts, state.root.text.size());
    files.stop = context.abandoned;
    // Read from the times first: on most trees the first file's fraction of a second settles it.
    files.twoSecondTimes = timesShowTwoSeconds(state.scan.facts) || keepsTwoSecondTimes(state.root.text);
    std::vector<FileFacts>().swap(state.scan.facts);
    return files;
}

// All a side needs before the two are matched, on the thread that scans it, so that a side
// done early goes on while the other is still being scanned.
void prepareAndDescribe(PassContext& context, SideState& state) {
    prepareSide(context, state);
    if (context.isAbandoned()) return;
    foldFolders(state);
    state.files = describeSide(context, state);
    if (state.side == Side::right) indexKeys(state.files);
}

std::string closingMessage(PassContext& context, const SideState& left, const SideState& right) {
    if (!left.root.usable) return kLeftFolderMissing;
    std::string message = context.leftList.rowCount() == 0 ? kNothingToCopy : kCompareDone;
    std::size_t leftOut = left.scan.leftOut + right.scan.leftOut;
    if (leftOut > 0) message += std::string("\r\n") + leftOutLine(leftOut);
    return message;
}

}  // namespace

std::string leftOutLine(std::size_t count) {
    return "另有" + std::to_string(count) + "项的名称无法用本机的代码页表示，未作比较。";
}

void listOneSidedFolders(PassContext& context) {
    SideState left = sideOf(context, Side::left);
    SideState right = sideOf(context, Side::right);
    left.scan.folders = listSubfolders(left.root.text);
    right.scan.folders = listSubfolders(right.root.text);
    foldFolders(left);
    foldFolders(right);
    appendOneSided(context, left, right);
    appendOneSided(context, right, left);
}

void compareFolders(PassContext& context) {
    SideState left = sideOf(context, Side::left);
    SideState right = sideOf(context, Side::right);
    if (rootsOverlap(left.root, right.root)) {
        // Comparing a tree with a part of itself would list entries whose deletion or copy
        // reaches the other side's own files.
        context.window.setTimerPeriod(PassTimer::compare, 0);
        context.window.setCaption("Vellacor");
        if (!context.isAbandoned()) context.window.showMessage(kRootsOverlap);
        return;
    }

    {  // the two trees are scanned at the same time
        std::jthread leftWalk([&] { prepareAndDescribe(context, left); });
        prepareAndDescribe(context, right);
    }
    if (context.isAbandoned()) return;

    appendOneSided(context, left, right);
    appendOneSided(context, right, left);
    if (context.isAbandoned()) return;

    MatchOutcome outcome = matchFiles(left.files, right.files, context.caches.md5Mode);
    if (context.isAbandoned()) return;
    if (!outcome.leftUnmatched.empty()) context.leftList.appendRows(outcome.leftUnmatched);
    if (!outcome.rightUnmatched.empty()) context.rightList.appendRows(outcome.rightUnmatched);

    context.window.setTimerPeriod(PassTimer::compare, 0);
    context.window.setCaption("Vellacor");
    if (context.isAbandoned()) return;
    context.window.showMessage(closingMessage(context, left, right));
}
