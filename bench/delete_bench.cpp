// Times the delete pass on the right list, whose tree holds one-sided folders.
//   --one-row   the list holds each top entry of RIGHT as one checked row
//   --all-rows  a comparison of LEFT and RIGHT fills the lists first (untimed), then every
//               row of the right list is checked
//   --permanently  deletes off the disk rather than into the Recycle Bin
// Usage: delete_bench LEFT RIGHT --one-row|--all-rows [--permanently]
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "compare_pass.h"
#include "delete_pass.h"
#include "headless_pass.h"
#include "paths.h"
#include "win_handles.h"

namespace {

// One row per entry directly in the folder; folders end with "\" as the comparison writes them.
std::vector<std::string> topEntries(const std::string& folder) {
    std::vector<std::string> rows;
    WIN32_FIND_DATAA data;
    FindHandle find(FindFirstFileA((folder + "*").c_str(), &data));
    if (!find) return rows;
    do {
        if (!std::strcmp(data.cFileName, ".") || !std::strcmp(data.cFileName, "..")) continue;
        std::string row = folder + data.cFileName;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) row += '\\';
        rows.push_back(row);
    } while (FindNextFileA(find.get(), &data));
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    bool allRows = argc >= 4 && !std::strcmp(argv[3], "--all-rows");
    bool oneRow = argc >= 4 && !std::strcmp(argv[3], "--one-row");
    DeleteTo to = argc >= 5 && !std::strcmp(argv[4], "--permanently") ? DeleteTo::permanently : DeleteTo::recycleBin;
    if (!allRows && !oneRow) {
        std::fprintf(stderr, "usage: delete_bench LEFT RIGHT --one-row|--all-rows [--permanently]\n");
        return 2;
    }
    HeadlessPass pass(argv[1], argv[2]);
    auto& [window, leftList, rightList, caches, context] = pass;
    std::string right = withTrailingBackslash(argv[2]);

    if (allRows) {
        compareFolders(context);
        window.messages.clear();
    } else {
        rightList.appendRows(topEntries(right));
    }
    int rows = rightList.rowCount();
    for (int row = 0; row < rows; ++row) rightList.setCheckState(row, 1);

    double start = nowSeconds();
    deleteCheckedRows(context, Side::right, kDeleteRightDone, to);
    double took = nowSeconds() - start;

    int ok = 0;
    for (const RowState& row : rightList.allRows()) ok += row.result == "ok";
    std::size_t left = topEntries(right).size();
    std::printf("delete=%.3f s checked=%d rows-left=%d ok-left=%d entries-left=%zu message=%s\n", took, rows,
                rightList.rowCount(), ok, left, window.messages.empty() ? "no" : "yes");
    return left == 0 ? 0 : 1;
}
