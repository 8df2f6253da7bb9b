#pragma once
// Folders: making them, telling them, and opening them by what the handle is for.
#include <windows.h>

#include "fs/native_path.h"
#include "win_handles.h"

namespace fs {

bool createFolder(const NativePath& path);

// Strict: the path names a folder that exists now. Empty texts are never folders.
bool isExistingFolder(const NativePath& path);

// What a held folder's handle may do: list, pass through, read attributes, be waited on.
inline constexpr ACCESS_MASK kFolderHoldAccess =
    FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;

// A folder opened to list its entries through the handle.
FileHandle openFolderToList(const NativePath& folder);

// A folder opened to be held: its entries are then reached through the handle (listed,
// opened by name, and with forDelete the folder itself marked to go), whatever its path
// leads to later. Links on the way are followed, as the path's text leads.
FileHandle openFolderToHold(const NativePath& folder, bool forDelete = false);

}  // namespace fs
