#include "copy_pass.h"

#include <atomic>

#include "pass_roots.h"
#include "paths.h"
#include "platform_functions.h"
#include "win_handles.h"

namespace {

constexpr const char* kOk = "ok";
constexpr const char* kNo = "no";

bool sameFile(const std::string& a, const std::string& b) {
    auto identity = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
        FileHandle handle(CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        return handle && GetFileInformationByHandle(handle.get(), &info);
    };
    BY_HANDLE_FILE_INFORMATION x, y;
    if (!identity(a, x) || !identity(b, y)) return false;
    return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
           x.nFileIndexLow == y.nFileIndexLow;
}

std::string temporaryNameBeside(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    char suffix[48];
    wsprintfA(suffix, "~vlc%lx-%x.tmp", GetCurrentProcessId(), counter++);
    return folderPart(target) + suffix;
}

void removeTemporary(const std::string& path) {
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
}

bool flushToDisk(const std::string& path) {
    FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) {
        // A read-only copy cannot be opened for writing; lift the mark for the flush.
        DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY)) return false;
        SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
        file = FileHandle(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr));
        bool flushed = file && FlushFileBuffers(file.get());
        file.reset();
        SetFileAttributesA(path.c_str(), attributes);
        return flushed;
    }
    return FlushFileBuffers(file.get()) != 0;
}

// Steps 1 and 4 of a file row: the copy itself.
bool copyFile(const std::string& source, const std::string& target) { return replaceWithCopy(source, target); }

const char* copyFileRow(const std::string& source, const std::string& target, const std::string& targetFolder) {
    if (copyFile(source, target)) return kOk;
    if (pathIsDirectoryA(targetFolder.c_str()) == FILE_ATTRIBUTE_DIRECTORY) return kNo;
    if (makeSureDirectoryPathExists(targetFolder.c_str()) != TRUE) return kNo;
    if (copyFile(source, target)) return kOk;
    if (pathIsDirectoryEmptyA(source.c_str()) != TRUE) return kNo;
    return makeSureDirectoryPathExists(targetFolder.c_str()) == TRUE ? kOk : kNo;
}

}  // namespace

bool replaceWithCopy(const std::string& source, const std::string& target) {
    DWORD targetAttributes = GetFileAttributesA(target.c_str());
    if (targetAttributes != INVALID_FILE_ATTRIBUTES) {
        if (targetAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) return false;
        if (sameFile(source, target)) return false;
    }
    std::string temporary = temporaryNameBeside(target);
    if (!copyFileA(source.c_str(), temporary.c_str(), TRUE)) {
        removeTemporary(temporary);  // a partial copy may have been left
        return false;
    }
    // The new content reaches the disk before it takes the target's name, so that even a power
    // cut leaves the old file or the whole new one.
    if (!flushToDisk(temporary) ||
        !MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        removeTemporary(temporary);
        return false;
    }
    return true;
}

void copyLeftToRight(PassContext& context) {
    ResultList& list = context.leftList;
    int rows = list.rowCount();
    for (int row = 0; row < rows && !context.isAbandoned(); ++row) {
        std::string source = list.cellText(row, 0);
        // Both roots in one form, read anew for every row.
        PassRoot leftRoot = readPassRoot(context.window, Side::left);
        PassRoot rightRoot = readPassRoot(context.window, Side::right);
        DWORD attributes = GetFileAttributesA(source.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || rightRoot.text.empty()) {
            // Nothing to copy, or nowhere to put it (an empty right root would make the
            // target a path relative to the current folder).
            list.setCellText(row, 1, kNo);
            continue;
        }
        std::string target = swapRoot(source, leftRoot.text, rightRoot.text);
        std::string targetFolder = folderPart(target);
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (makeSureDirectoryPathExists(targetFolder.c_str()) == TRUE) list.setCellText(row, 1, kOk);
            continue;
        }
        list.setCellText(row, 1, copyFileRow(source, target, targetFolder));
    }
    if (context.isAbandoned()) return;
    context.window.setTimerPeriod(PassTimer::copy, 0);
    context.caches.leftFiles.clear();
    context.caches.rightFiles.clear();
    context.window.setCaption("Vellacor");
    context.window.showMessage(kCopyDone);
}
