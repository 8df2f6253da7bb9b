#pragma once
// File input and output: opens named by what they are for, new files, renames, removals.
// Paths as in names.h; entries reached through a folder held open go by their exact names,
// so that what the folder's path leads to later plays no part.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "fs/native_path.h"
#include "win_handles.h"

namespace fs {

// A file opened to read its content from start to end (others may read it meanwhile).
FileHandle openForReading(const NativePath& path);
// An entry opened for reading what identifies it, whatever it is (a folder too).
FileHandle openToIdentify(const NativePath& path);

// A new file made under exactly this name, opened for access alone (no sharing); fails when
// an entry of that name stands there. Other spellings of the name are not looked for: meant
// for names of the program's own making, as looking for them reads the whole folder under
// Wine.
FileHandle createNewFileExactly(const NativePath& path, DWORD access);
// An entry of the held folder by its exact name; opens follow the native call's options.
FileHandle openIn(HANDLE folder, std::wstring_view name, ACCESS_MASK access, ULONG options);
// The attributes of the entry name in the folder, looked up without opening it;
// INVALID_FILE_ATTRIBUTES when there is none.
DWORD attributesIn(HANDLE folder, std::wstring_view name);
// A new file made under exactly this name in the folder, opened for access alone.
FileHandle createNewFileIn(HANDLE folder, std::wstring_view name, ACCESS_MASK access);
// A new folder made under exactly this name in the folder, opened for access.
FileHandle createNewFolderIn(HANDLE folder, std::wstring_view name, ACCESS_MASK access);

// Renames; with replace an existing file at to is replaced in one step.
bool moveEntry(const NativePath& from, const NativePath& to, bool replace);
// Renames the file open as file (opened with DELETE access) to the path; with replace an
// existing file there is replaced in one step.
bool renameOpenFile(HANDLE file, const NativePath& to, bool replace);
// Renames the open file to name in the folder; with replace an existing file there is
// replaced in one step.
bool renameOpenFileIn(HANDLE file, HANDLE folder, std::wstring_view name, bool replace);

// Reads up to size bytes from the file's position; got is 0 at its end.
bool readSome(HANDLE file, void* buffer, DWORD size, DWORD& got);
// Writes all size bytes at the file's position.
bool writeAll(HANDLE file, const void* buffer, DWORD size);
// Returns once what was written to the file is on the disk.
bool flushToDisk(HANDLE file);
// The open entry's times and attributes.
std::optional<FILE_BASIC_INFO> basicInfoOf(HANDLE entry);
bool setBasicInfo(HANDLE entry, const FILE_BASIC_INFO& info);
std::optional<FILETIME> lastWriteOf(HANDLE file);
// Sets the open file's times (those given); shaped as the system's call, so that a test may
// stand in for it.
BOOL WINAPI setFileTimes(HANDLE file, const FILETIME* created, const FILETIME* accessed, const FILETIME* written);

bool deleteFile(const NativePath& path);
bool setAttributes(const NativePath& path, DWORD attributes);
// Marks the open entry (opened with DELETE access) to go when its last handle closes; a
// folder must be empty by then.
bool markForDeletion(HANDLE entry);

// Deletes the file open as file (with DELETE access), named name in the held folder, and
// closes it. Where the system removes a file by the path its folder had when opened (Wine)
// and the folder has been moved since, the file is reached again through the folder's
// parent (held as well, when given) under the name the folder has there now. True when the
// folder no longer holds the file.
bool deleteOpenFileIn(FileHandle& file, HANDLE folder, HANDLE parent, std::wstring_view name);

// Removes a folder of the program's own, held open as folder and named name in the held
// folder within, with the files in it whose names start with prefix, and closes it. Where
// within has been moved since it was opened (Wine then removes by the path it had), the
// folder is reached again through within's parent above, under the name within has there now.
bool removeOwnFolder(FileHandle& folder, std::wstring_view name, HANDLE within, HANDLE above, std::wstring_view prefix);

}  // namespace fs
