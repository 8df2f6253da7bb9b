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

class HeldFolder {
public:
    // The folder at the path, as its text leads (links on the way followed: a root is the
    // folder the user named).
    static std::optional<HeldFolder> open(const NativePath& folder, bool forDelete = false);

    HANDLE handle() const { return handle_.get(); }
    ULONGLONG index() const { return index_; }

    // Every entry by its exact name, listed once; nothing when the folder cannot be listed.
    const std::unordered_map<std::wstring, FileFacts>* entries();
    // One entry by its exact name, from that listing.
    std::optional<FileFacts> entry(std::wstring_view name);

    // The subfolder listed as name, opened through this folder; nothing when it is a link,
    // is no longer the folder that was listed, or cannot be opened.
    std::optional<HeldFolder> openSub(std::wstring_view name, bool forDelete = false);

    // Deletes the file listed as name when it is still that file; links are not followed.
    bool deleteFile(std::wstring_view name);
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
    HeldFolder(FileHandle handle, ULONGLONG index) : handle_(std::move(handle)), index_(index) {}
    FileHandle openEntry(std::wstring_view name, ACCESS_MASK access, ULONG options) const;

    FileHandle handle_;
    ULONGLONG index_ = 0;
    std::optional<std::unordered_map<std::wstring, FileFacts>> entries_;
    std::optional<std::unordered_map<std::wstring, int>> foldedCounts_;
};

}  // namespace fs
