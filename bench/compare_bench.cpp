// Times the comparison pass on two folders with the in-memory window and prints its figures.
// Usage: compare_bench LEFT RIGHT [--md5] [--again]
#include <windows.h>
#include <psapi.h>

#include <cstdio>

#include <cstring>
#include <string>

#include "bench_clock.h"
#include "compare_pass.h"
#include "headless_pass.h"

namespace {

double peakMiB() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return double(counters.PeakPagefileUsage) / (1024.0 * 1024.0);
}

double usedMiB() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return double(counters.PagefileUsage) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: compare_bench LEFT RIGHT [--md5] [--again]\n");
        return 2;
    }
    bool md5 = false, again = false;
    for (int i = 3; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--md5")) md5 = true;
        if (!std::strcmp(argv[i], "--again")) again = true;
    }
    HeadlessPass pass(argv[1], argv[2]);
    auto& [window, leftList, rightList, caches, context] = pass;
    caches.md5Mode = md5 ? 1 : 0;

    double before = usedMiB();
    double start = nowSeconds();
    compareFolders(context);
    double first = nowSeconds() - start;
    std::printf("first=%.3f s files=%zu/%zu rows=%d/%d peak=%.1f MiB base=%.1f MiB message=%s\n", first,
                caches.leftFiles.files.size(), caches.rightFiles.files.size(), leftList.rowCount(),
                rightList.rowCount(), peakMiB(), before, window.messages.empty() ? "" : "yes");
    if (again) {
        leftList.deleteAllRows();
        rightList.deleteAllRows();
        start = nowSeconds();
        compareFolders(context);
        std::printf("second=%.3f s rows=%d/%d\n", nowSeconds() - start, leftList.rowCount(), rightList.rowCount());
    }
    return 0;
}
