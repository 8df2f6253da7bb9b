#pragma once
// File input and output: opens named by what they are for, new files, renames, removals.
// Paths as in names.h; entries reached through a folder held open go by their exact names,
// so that what the folder's path leads to later plays no part.
#include <windows.h>

#include <string>
#include <string_view>

#include "win_handles.h"

namespace fs {

// A file opened to read its content from start to end (others may read it meanwhile).
FileHandle openForReading(std::string_view path);
// An entry opened for reading what identifies it, whatever it is (a folder too).
FileHandle openToIdentify(const std::wstring& extended);
FileHandle openToIdentify(std::string_view path);

// A new file made under exactly this name, opened for access alone (no sharing); fails when
// an entry of that name stands there. Other spellings of the name are not looked for: meant
// for names of the program's own making, as looking for them reads the whole folder under
// Wine.
FileHandle createNewFileExactly(std::string_view path, DWORD access);
// An entry of the held folder by its exact name; opens follow the native call's options.
FileHandle openIn(HANDLE folder, std::wstring_view name, ACCESS_MASK access, ULONG options);
// A new file made under exactly this name in the folder, opened for access alone.
FileHandle createNewFileIn(HANDLE folder, std::wstring_view name, ACCESS_MASK access);

// Renames; with replace an existing file at to is replaced in one step.
bool moveEntry(std::string_view from, std::string_view to, bool replace);
// Renames the file open as file (opened with DELETE access) to the path; with replace an
// existing file there is replaced in one step.
bool renameOpenFile(HANDLE file, std::string_view to, bool replace);
// Renames the open file to name in the folder; with replace an existing file there is
// replaced in one step.
bool renameOpenFileIn(HANDLE file, HANDLE folder, std::wstring_view name, bool replace);

bool deleteFile(std::string_view path);
bool setAttributes(std::string_view path, DWORD attributes);
// Marks the open entry (opened with DELETE access) to go when its last handle closes; a
// folder must be empty by then.
bool markForDeletion(HANDLE entry);

}  // namespace fs
