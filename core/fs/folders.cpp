/*
 * Makes folders, tells whether a path is an existing folder, and opens folders by what their
 * handle is for. Each open first turns an empty path into an invalid handle without calling the
 * system, then opens with FILE_FLAG_BACKUP_SEMANTICS, which CreateFileW needs to open a folder at
 * all.
 */
#include "fs/folders.h"

#include "fs/find.h"

namespace fs {

namespace {

// Full sharing, so that holding a folder open does not stop others from reading, writing, renaming
// or deleting in it.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

bool createFolder(const NativePath& path) { return path && CreateDirectoryW(path.c_str(), nullptr); }

bool isExistingFolder(const NativePath& path) {
    DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

FileHandle openFolderToList(const NativePath& folder) {
    if (!folder) return FileHandle();
    return FileHandle(CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY | SYNCHRONIZE, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

FileHandle openFolderToHold(const NativePath& folder, bool forDelete) {
    if (!folder) return FileHandle();
    // DELETE is asked only with forDelete, which a later markForDeletion on this handle requires.
    return FileHandle(CreateFileW(folder.c_str(), kFolderHoldAccess | (forDelete ? DELETE : 0), kShareAll, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

}  // namespace fs
