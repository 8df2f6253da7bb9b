#include "safe_copy.h"

#include <windows.h>

#include <atomic>

#include "paths.h"
#include "platform_functions.h"
#include "win_handles.h"

namespace {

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

HANDLE openForFlush(const std::string& path) {
    return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

bool flushToDisk(const std::string& path) {
    FileHandle file(openForFlush(path));
    if (file) return FlushFileBuffers(file.get()) != 0;
    // A read-only copy cannot be opened for writing; lift the mark for the flush.
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY)) return false;
    SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    file = FileHandle(openForFlush(path));
    bool flushed = file && FlushFileBuffers(file.get());
    file.reset();
    SetFileAttributesA(path.c_str(), attributes);
    return flushed;
}

}  // namespace

void removeTemporary(const std::string& temporary) {
    SetFileAttributesA(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(temporary.c_str());
}

std::optional<std::string> copyToTemporary(const std::string& source, const std::string& target) {
    DWORD targetAttributes = GetFileAttributesA(target.c_str());
    if (targetAttributes != INVALID_FILE_ATTRIBUTES) {
        if (targetAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
        if (sameFile(source, target)) return std::nullopt;
    }
    std::string temporary = temporaryNameBeside(target);
    if (!copyFileA(source.c_str(), temporary.c_str(), TRUE)) {
        removeTemporary(temporary);  // a partial copy may have been left
        return std::nullopt;
    }
    return temporary;
}

bool commitTemporary(const std::string& temporary, const std::string& target) {
    DWORD targetAttributes = GetFileAttributesA(target.c_str());
    if (targetAttributes != INVALID_FILE_ATTRIBUTES && (targetAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
        removeTemporary(temporary);  // the target became one that may not be replaced
        return false;
    }
    // The new content reaches the disk before it takes the target's name, so that even a
    // power cut leaves the old file or the whole new one.
    if (!flushToDisk(temporary) ||
        !MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        removeTemporary(temporary);
        return false;
    }
    return true;
}

bool replaceWithCopy(const std::string& source, const std::string& target) {
    std::optional<std::string> temporary = copyToTemporary(source, target);
    return temporary && commitTemporary(*temporary, target);
}
