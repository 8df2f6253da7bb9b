// Times the copy pass: every file of LEFT listed as a row, copied into RIGHT.
// Usage: copy_bench LEFT RIGHT
#include <windows.h>

#include <cstdio>

#include <string>
#include <vector>

#include "bench_clock.h"
#include "copy_pass.h"
#include "headless_pass.h"
#include "scan.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: copy_bench LEFT RIGHT\n");
        return 2;
    }
    HeadlessPass pass(argv[1], argv[2]);
    auto& [window, leftList, rightList, caches, context] = pass;
    std::string root = argv[1];
    leftList.appendRows(scanTree(root).files);
    double start = nowSeconds();
    copyLeftToRight(context);
    double took = nowSeconds() - start;
    int ok = 0;
    for (int row = 0; row < leftList.rowCount(); ++row) ok += leftList.cellText(row, 1) == "ok";
    std::printf("copy=%.3f s rows=%d ok=%d\n", took, leftList.rowCount(), ok);
    return 0;
}
