#pragma once
// A pass run without a display: the in-memory window with the two roots, its two lists, the
// caches and the pass context over them (tests and benchmarks).
#include <string>

#include "memory_window.h"
#include "pass_context.h"

struct HeadlessPass {
    HeadlessPass(const std::string& leftRoot, const std::string& rightRoot) {
        window.leftRoot = leftRoot;
        window.rightRoot = rightRoot;
    }

    MemoryWindow window;
    MemoryList leftList, rightList;
    FolderCaches caches;
    PassContext context{window, leftList, rightList, caches};
};
