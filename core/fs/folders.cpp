#include "fs/folders.h"

#include <optional>

#include "fs/find.h"
#include "fs/names.h"

namespace fs {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

bool createFolder(std::string_view path) {
    std::optional<std::wstring> extended = extendedPath(path);
    return extended && CreateDirectoryW(extended->c_str(), nullptr);
}

bool isExistingFolder(const std::string& path) {
    if (path.empty()) return false;
    DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

FileHandle openFolderToList(const std::wstring& extended) {
    return FileHandle(CreateFileW(extended.c_str(), FILE_LIST_DIRECTORY | SYNCHRONIZE, kShareAll, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

FileHandle openFolderToHold(const std::wstring& extended, bool forDelete) {
    return FileHandle(CreateFileW(extended.c_str(), kFolderHoldAccess | (forDelete ? DELETE : 0), kShareAll, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

FileHandle openFolderToHold(std::string_view path) {
    std::optional<std::wstring> extended = extendedPath(path);
    return extended ? openFolderToHold(*extended) : FileHandle();
}

}  // namespace fs
