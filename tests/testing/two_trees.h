#pragma once
// What the core pass tests share: a left and a right tree in a temporary folder, and a
// headless pass whose roots they are.
#include <string>
#include <vector>

#include "headless_pass.h"
#include "temp_tree.h"

// The temporary folder and its two roots, made before the pass that points at them.
struct TwoRoots {
    TempTree tree;
    std::string left = tree.folder("L");
    std::string right = tree.folder("R");
};

struct TwoTrees : TwoRoots, HeadlessPass {
    TwoTrees() : HeadlessPass(left, right) {}
};

// A list's texts, top to bottom, as the tests compare them.
using Rows = std::vector<std::string>;

// Checks every row, as "全  选" does.
inline void checkAll(ResultList& list) {
    for (int row = 0; row < list.rowCount(); ++row) list.setCheckState(row, 1);
}

// Appends a row for path, checked or not; its number.
inline int checkedRow(ResultList& list, const std::string& path) {
    int row = list.appendRow(path);
    list.setCheckState(row, 1);
    return row;
}
inline int uncheckedRow(ResultList& list, const std::string& path) { return list.appendRow(path); }

// One column of every row, top to bottom.
inline std::vector<std::string> columnOf(ResultList& list, int column) {
    std::vector<std::string> out;
    for (int row = 0; row < list.rowCount(); ++row) out.push_back(list.cellText(row, column));
    return out;
}

// Every row's result ("ok", "no" or empty), top to bottom.
inline Rows resultsOf(ResultList& list) { return columnOf(list, 1); }
