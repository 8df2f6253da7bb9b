#include "compare_pass.h"

#include <thread>

#include "file_matching.h"
#include "pass_roots.h"
#include "paths.h"
#include "scan.h"

namespace {

constexpr Colour kOneSidedText = 0xFF0000;  // blue
constexpr Colour kOneSidedBack = 0xFFFFFF;  // white

struct SideState {
    Side side;
    PassRoot root;
    PathCache* cache;
    bool scannedNow = false;
};

// A side contributes files only when its root names an existing folder; its cache is filled
// again when empty or when it was filled from another root.
void refreshCache(SideState& state) {
    PathCache& cache = *state.cache;
    if (!state.root.usable) return;
    if (!cache.empty() && cache.root == state.root.text) {
        cache.facts.clear();    // stale: the files are looked up afresh
        cache.folders.clear();  // stale: the folders are listed afresh
        return;
    }
    cache.fill(state.root.text);
    state.scannedNow = true;
}

const std::vector<std::string> kNoFiles;

const std::vector<std::string>& filesOf(const SideState& state) {
    return state.root.usable ? state.cache->files : kNoFiles;
}

std::vector<std::string> foldersOf(SideState& state) {
    if (state.scannedNow) return std::move(state.cache->folders);
    std::string root = state.root.text;
    return listSubfolders(root);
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
    for (int row = first; row < first + int(rows.size()); ++row) {
        context.window.setCellColour(side, row, 0, kOneSidedText, kOneSidedBack);
    }
}

void listOneSided(PassContext& context, SideState& left, SideState& right) {
    std::vector<std::string> leftFolders = foldersOf(left);
    std::vector<std::string> rightFolders = foldersOf(right);
    appendOneSided(context, Side::left, leftFolders, left.root, right.root);
    appendOneSided(context, Side::right, rightFolders, right.root, left.root);
}

SideFiles describeSide(SideState& state) {
    const std::vector<FileFacts>* facts = state.scannedNow ? &state.cache->facts : nullptr;
    SideFiles files = describeFiles(filesOf(state), facts);
    std::vector<FileFacts>().swap(state.cache->facts);
    return files;
}

}  // namespace

void listOneSidedFolders(PassContext& context) {
    SideState left{Side::left, readPassRoot(context.window, Side::left), &context.caches.leftFiles};
    SideState right{Side::right, readPassRoot(context.window, Side::right), &context.caches.rightFiles};
    listOneSided(context, left, right);
}

void compareFolders(PassContext& context) {
    SideState left{Side::left, readPassRoot(context.window, Side::left), &context.caches.leftFiles};
    SideState right{Side::right, readPassRoot(context.window, Side::right), &context.caches.rightFiles};

    {  // the two trees are scanned at the same time
        std::jthread leftScan([&] { refreshCache(left); });
        refreshCache(right);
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
