#pragma once
// A folder held open, with what lies in it reached through the handle rather than by path
// again: a folder renamed, or replaced by a link, after it was checked cannot redirect what
// is done inside it. Each entry is opened by its exact name and must still be the entry the
// folder listed (the same number), so nothing that came to its name meanwhile is touched.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "fs/find.h"
#include "win_handles.h"

namespace fs {

// What an open entry is, in one query: its attributes, its number and the path the system
// has for it (below its volume, as "\dir\name", links and drive letters on the way
// resolved). Where a link to a file opens as the file (Wine), the path is the file's.
struct OpenEntryFacts {
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    ULONGLONG index = 0;
    std::wstring path;
    bool named = false;  // the system gave the path
};
OpenEntryFacts factsOfHandle(HANDLE entry);

// The path the system has for the entry name in a folder whose own such path is folderPath.
std::wstring entryPathIn(const std::wstring& folderPath, std::wstring_view name);

// Whether an open entry is the entry at exactPath itself (its folder's path as the system has
// it, then its exact name), not what a link standing there leads to: a link to a file that
// opens as its target reports the target's whole path, which differs even where the two
// share a name. Comparing whole paths is the one way to tell such a link under Wine, where
// its attributes and number are the target's. False where the system gives no path.
bool isEntryItself(const OpenEntryFacts& opened, std::wstring_view exactPath);
bool isEntryItself(HANDLE entry, std::wstring_view exactPath);

// The last error of a failed delete or check whose entry is a link that opens as its target.
inline constexpr DWORD kErrorLinkToFile = ERROR_NOT_SUPPORTED;

class HeldFolder {
public:
    // The folder at the path, as its text leads (links on the way followed: a root is the
    // folder the user named).
    static std::optional<HeldFolder> open(const NativePath& folder, bool forDelete = false);

    HANDLE handle() const { return handle_.get(); }
    ULONGLONG index() const { return index_; }
    // The folder's path as the system has it (see OpenEntryFacts); empty when it gave none.
    const std::wstring& path() const { return path_; }

    // Every entry by its exact name, listed once; nothing when the folder cannot be listed.
    const std::unordered_map<std::wstring, FileFacts>* entries();
    // One entry by its exact name, from that listing.
    std::optional<FileFacts> entry(std::wstring_view name);

    // The subfolder listed as name, opened through this folder; nothing when it is a link,
    // is no longer the folder that was listed, or cannot be opened.
    std::optional<HeldFolder> openSub(std::wstring_view name, bool forDelete = false);

    // Deletes the file listed as name when it is still that file; links are not followed: a
    // link to a file that opens as its target (Wine) stays, false with kErrorLinkToFile.
    bool deleteFile(std::wstring_view name);
    // Whether the file listed as name, opened now, is that file itself and not what a link of
    // that name leads to (false with kErrorLinkToFile then); to be asked before the file is
    // handed to anyone who deletes by path.
    bool isOwnFile(std::wstring_view name);
    // Removes the link listed as name itself, never what it leads to. Where the system opens
    // the link's target instead of the link (Wine), the link stays and the result is false.
    bool removeLink(std::wstring_view name);
    // Whether another entry's name differs from this one only in case (a folder of a system
    // that tells case apart): a plain path to either may then reach the other.
    bool hasCaseTwin(std::wstring_view name);
    // Whether the entry listed as name still stands in the folder (a fresh look by its name
    // and number, not the listing); one about to go counts as gone.
    bool stillHolds(std::wstring_view name);
    // Marks this folder (opened for delete) to go when it is closed; it must be empty by then.
    bool markForRemoval();

private:
    HeldFolder(FileHandle handle, ULONGLONG index, std::wstring path)
        : handle_(std::move(handle)), index_(index), path_(std::move(path)) {}
    FileHandle openEntry(std::wstring_view name, ACCESS_MASK access, ULONG options) const;

    FileHandle handle_;
    ULONGLONG index_ = 0;
    std::wstring path_;
    std::optional<std::unordered_map<std::wstring, FileFacts>> entries_;
    std::optional<std::unordered_map<std::wstring, int>> foldedCounts_;
};

}  // namespace fs
