// The enumeration floor of one process: both trees listed breadth-first on two threads with
// the cheapest Win32 calls, each name converted strictly to the code page and kept with its
// size and time. What a comparison costs beyond this is its own work.
// Usage: enum_floor LEFT RIGHT
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "bench_clock.h"
#include "floor_paths.h"
#include "win_handles.h"

namespace {

struct Entry {
    std::string name;
    std::uint32_t folder;  // index of the folder it was listed in
    std::uint64_t size;
    std::uint64_t time;
};

struct Tree {
    std::vector<Entry> entries;
    std::size_t folders = 0;
    std::size_t unconvertible = 0;
};

void listTree(const std::wstring& root, Tree& tree) {
    std::deque<std::wstring> queue{root};
    char name[MAX_PATH * 2];
    while (!queue.empty()) {
        std::wstring folder = std::move(queue.front());
        queue.pop_front();
        std::uint32_t index = std::uint32_t(tree.folders++);
        WIN32_FIND_DATAW data;
        FindHandle find(FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                         nullptr, FIND_FIRST_EX_LARGE_FETCH));
        if (!find) continue;
        do {
            const wchar_t* n = data.cFileName;
            if (n[0] == L'.' && (n[1] == 0 || (n[1] == L'.' && n[2] == 0))) continue;
            BOOL usedDefault = FALSE;
            int bytes =
                WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, n, -1, name, sizeof name, nullptr, &usedDefault);
            if (bytes <= 0 || usedDefault) {
                ++tree.unconvertible;
                continue;
            }
            tree.entries.push_back(
                {std::string(name, bytes - 1), index, (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
                 (std::uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime});
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                queue.push_back(folder + L"\\" + n);
            }
        } while (FindNextFileW(find.get(), &data));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: enum_floor LEFT RIGHT\n");
        return 2;
    }
    std::wstring leftRoot = extendedRoot(argv[1]), rightRoot = extendedRoot(argv[2]);
    Tree left, right;
    double start = nowSeconds();
    std::thread other([&] { listTree(rightRoot, right); });
    listTree(leftRoot, left);
    other.join();
    double took = nowSeconds() - start;
    std::printf("floor=%.3f s count=%zu/%zu folders=%zu/%zu unconvertible=%zu\n", took, left.entries.size(),
                right.entries.size(), left.folders, right.folders, left.unconvertible + right.unconvertible);
    return 0;
}
