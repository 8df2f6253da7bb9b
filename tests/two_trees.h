#pragma once
// What the core pass tests share: a left and a right tree in a temporary folder, the
// in-memory window pointing at them, its two lists, the caches and a pass context.
#include <string>
#include <vector>

#include "memory_window.h"
#include "pass_context.h"
#include "temp_tree.h"

struct TwoTrees {
    TwoTrees() : left(tree.folder("L")), right(tree.folder("R")) {
        window.leftRoot = left;
        window.rightRoot = right;
    }

    TempTree tree;
    std::string left, right;
    MemoryWindow window;
    MemoryList leftList, rightList;
    FolderCaches caches;
    PassContext context{window, leftList, rightList, caches};
};

// One column of every row, top to bottom.
inline std::vector<std::string> columnOf(ResultList& list, int column) {
    std::vector<std::string> out;
    for (int row = 0; row < list.rowCount(); ++row) out.push_back(list.cellText(row, column));
    return out;
}
