#include "compare_pass.h"

#include <thread>

#include "file_matching.h"
#include "fresh_facts.h"
#include "pass_roots.h"
#include "paths.h"
#include "scan.h"

namespace {

const std::vector<std::string> kNoFiles;

constexpr Colour kOneSidedText = 0xFF0000;  // blue
constexpr Colour kOneSidedBack = 0xFFFFFF;  // white

struct SideState {
    Side side;
    PassRoot root;
    PathCache* cache;
    bool scannedNow = false;
    std::vector<FileFacts> facts;      // index for index with the cache's files
    std::vector<std::string> folders;  // the tree's folders now, breadth first
};

SideState sideOf(PassContext& context, Side side) {
    SideState state{side, readPassRoot(context.window, side), nullptr, false, {}, {}};
    state.cache = side == Side::left ? &context.caches.leftFiles : &context.caches.rightFiles;
    return state;
}

// A side contributes files only when its root names an existing folder. Its cache is filled
// again when empty or when it was filled from another root; otherwise the cached files are
// described afresh. Either way one walk of the tree gives the details and the folders.
void prepareSide(SideState& state) {
    PathCache& cache = *state.cache;
    if (!state.root.usable) return;
    if (cache.empty() || cache.root != state.root.text) {
        cache.fill(state.root.text, &state.facts, &state.folders);
        state.scannedNow = true;
    } else {
        state.facts = factsAfresh(cache.files, state.root.text, state.folders);
    }
}

void appendOneSided(PassContext& context, Side side, const std::vector<std::string>& folders,
                    const PassRoot& from, const PassRoot& to) {
    std::vector<std::string> rows;
    for (const std::string& folder : folders) {
        if (to.usable && isExistingFolder(swapRoot(folder, from.text, to.text))) continue;
        rows.push_back(folder);
    }
    if (rows.empty()) return;
    ResultList& list = context.list(side);
    int first = list.appendRows(rows);
    if (first < 0) return;
    context.window.setCellColours(side, first, int(rows.size()), 0, kOneSidedText, kOneSidedBack);
}

void listOneSided(PassContext& context, const SideState& left, const SideState& right) {
    appendOneSided(context, Side::left, left.folders, left.root, right.root);
    appendOneSided(context, Side::right, right.folders, right.root, left.root);
}

SideFiles describeSide(SideState& state) {
    if (!state.root.usable) return describeFiles(kNoFiles, {});
    SideFiles files = describeFiles(state.cache->files, state.facts);
    std::vector<FileFacts>().swap(state.facts);
    return files;
}

}  // namespace

void listOneSidedFolders(PassContext& context) {
    SideState left = sideOf(context, Side::left);
    SideState right = sideOf(context, Side::right);
    left.folders = listSubfolders(left.root.text);
    right.folders = listSubfolders(right.root.text);
    listOneSided(context, left, right);
}

void compareFolders(PassContext& context) {
    SideState left = sideOf(context, Side::left);
    SideState right = sideOf(context, Side::right);

    {  // the two trees are scanned at the same time
        std::jthread leftWalk([&] { prepareSide(left); });
        prepareSide(right);
    }
    if (context.isAbandoned()) return;
    for (SideState* state : {&left, &right}) {
        if (state->scannedNow) context.window.setCountLabel(state->side, fileCountLabel(state->cache->files.size()));
    }

    listOneSided(context, left, right);
    if (context.isAbandoned()) return;

    SideFiles leftFiles, rightFiles;
    {
        std::jthread leftRecords([&] { leftFiles = describeSide(left); });
        rightFiles = describeSide(right);
    }
    if (context.isAbandoned()) return;

    MatchOutcome outcome = matchFiles(leftFiles, rightFiles, left.root.text, right.root.text, context.caches.md5Mode);
    if (context.isAbandoned()) return;
    if (!outcome.leftUnmatched.empty()) context.leftList.appendRows(outcome.leftUnmatched);
    if (!outcome.rightUnmatched.empty()) context.rightList.appendRows(outcome.rightUnmatched);

    context.window.setTimerPeriod(PassTimer::compare, 0);
    context.window.setCaption("Vellacor");
    if (context.isAbandoned()) return;
    if (!left.root.usable) {
        context.window.showMessage(kLeftFolderMissing);
    } else {
        context.window.showMessage(context.leftList.rowCount() == 0 ? kNothingToCopy : kCompareDone);
    }
}
