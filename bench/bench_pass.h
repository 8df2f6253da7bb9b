#pragma once
// What a headless benchmark runs a pass on: the in-memory window with the two roots, its two
// lists, the caches and the pass context over them.
#include "memory_window.h"
#include "pass_context.h"

struct BenchPass {
    BenchPass(const char* leftRoot, const char* rightRoot) {
        window.leftRoot = leftRoot;
        window.rightRoot = rightRoot;
    }

    MemoryWindow window;
    MemoryList leftList, rightList;
    FolderCaches caches;
    PassContext context{window, leftList, rightList, caches};
};
