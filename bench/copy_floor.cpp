// The plainest durable copy of a tree under Wine: every file copied with a 1 MiB read/write
// loop into a new file of the same name, flushed through the handle that wrote it, eight
// files in flight. No temporary name, rename or name checks: what the copy pass costs beyond
// this is the price of its guarantees. With --rename each file is written under a temporary
// name beside its target and renamed through its handle once flushed: the guarantee's own
// price, apart from every check.
// Usage: copy_floor FROM TO [--rename]   (TO must exist and be empty)
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench_clock.h"
#include "floor_paths.h"
#include "win_handles.h"

namespace {

// Every file below root, as paths relative to it; folders too, parents first.
void listTree(const std::wstring& root, std::vector<std::wstring>& files, std::vector<std::wstring>& folders) {
    folders.push_back(L"");
    for (std::size_t i = 0; i < folders.size(); ++i) {
        std::wstring base = folders[i];
        WIN32_FIND_DATAW data;
        FindHandle find(FindFirstFileExW((root + L"\\" + base + L"*").c_str(), FindExInfoBasic, &data,
                                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
        if (!find) continue;
        do {
            std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                folders.push_back(base + name + L"\\");
            else
                files.push_back(base + name);
        } while (FindNextFileW(find.get(), &data));
    }
}

bool renameTo(HANDLE file, const std::wstring& to) {
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + to.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = FALSE;
    info->RootDirectory = nullptr;
    info->FileNameLength = DWORD(to.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, to.data(), info->FileNameLength);
    return SetFileInformationByHandle(file, FileRenameInfo, info, DWORD(buffer.size())) == TRUE;
}

bool copyOne(const std::wstring& from, const std::wstring& to, bool viaTemporary, std::vector<char>& buffer) {
    FileHandle source(CreateFileW(from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    std::wstring written = viaTemporary ? to + L".~tmp" : to;
    FileHandle target(CreateFileW(written.c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
                                  viaTemporary ? CREATE_NEW : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!source || !target) return false;
    for (;;) {
        DWORD got = 0, put = 0;
        if (!ReadFile(source.get(), buffer.data(), DWORD(buffer.size()), &got, nullptr)) return false;
        if (got == 0) break;
        if (!WriteFile(target.get(), buffer.data(), got, &put, nullptr) || put != got) return false;
    }
    FILETIME write;
    GetFileTime(source.get(), nullptr, nullptr, &write);
    SetFileTime(target.get(), nullptr, nullptr, &write);
    if (!FlushFileBuffers(target.get())) return false;
    return !viaTemporary || renameTo(target.get(), to);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: copy_floor FROM TO [--rename]\n");
        return 2;
    }
    bool viaTemporary = argc > 3 && !std::strcmp(argv[3], "--rename");
    double start = nowSeconds();
    std::wstring from = extendedRoot(argv[1]), to = extendedRoot(argv[2]);
    std::vector<std::wstring> files, folders;
    listTree(from, files, folders);
    for (const std::wstring& folder : folders) {
        if (!folder.empty()) CreateDirectoryW((to + L"\\" + folder).c_str(), nullptr);
    }
    std::atomic<std::size_t> next{0}, failed{0};
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < 8; ++i) {
            threads.emplace_back([&] {
                std::vector<char> buffer(1 << 20);
                for (std::size_t k; (k = next++) < files.size();) {
                    if (!copyOne(from + L"\\" + files[k], to + L"\\" + files[k], viaTemporary, buffer)) ++failed;
                }
            });
        }
    }
    std::printf("floor=%.3f s files=%zu failed=%zu\n", nowSeconds() - start, files.size(), failed.load());
    return 0;
}
