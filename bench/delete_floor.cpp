// The plainest Win32 delete of one tree: listed breadth-first, every file deleted as it is
// listed, then the folders removed deepest first. What the delete pass costs beyond this is
// its own work.
// Usage: delete_floor FOLDER
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "floor_paths.h"
#include "win_handles.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: delete_floor FOLDER\n");
        return 2;
    }
    double start = nowSeconds();
    // Breadth-first order: every folder comes after its parent, so the reverse order is bottom-up.
    std::vector<std::wstring> folders{extendedRoot(argv[1])};
    std::size_t files = 0, failed = 0;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        WIN32_FIND_DATAW data;
        FindHandle find(FindFirstFileExW((folders[i] + L"\\*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                         nullptr, FIND_FIRST_EX_LARGE_FETCH));
        if (!find) continue;
        do {
            const wchar_t* n = data.cFileName;
            if (n[0] == L'.' && (n[1] == 0 || (n[1] == L'.' && n[2] == 0))) continue;
            std::wstring path = folders[i] + L"\\" + n;
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                folders.push_back(std::move(path));
            } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                failed += !RemoveDirectoryW(path.c_str());
            } else {
                ++files;
                failed += !DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(find.get(), &data));
    }
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
        failed += !RemoveDirectoryW(folder->c_str());
    double took = nowSeconds() - start;
    std::printf("floor=%.3f s files=%zu folders=%zu failed=%zu\n", took, files, folders.size(), failed);
    return failed ? 1 : 0;
}
