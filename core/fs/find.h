#pragma once
// Finding: what the file system tells of an entry by its path, which entry a path leads to,
// and the entries of a folder.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fs/native_path.h"
#include "win_handles.h"

namespace fs {

// What a listing or a lookup tells about one entry.
struct FileFacts {
    DWORD attributes = 0;
    std::int64_t size = 0;
    FILETIME lastWrite{};
    ULONGLONG index = 0;  // the file system's number for the entry (0 when not known)
};

// INVALID_FILE_ATTRIBUTES when the path cannot be looked up. A link is reported as the link
// (reparse attribute), not as what it points to, whatever the trailing separator.
DWORD attributesOf(const NativePath& path);
std::optional<FileFacts> lookUpFacts(const NativePath& path);

// Whether the path (without a trailing separator) is a link.
bool isLink(const NativePath& path);

// The entry's own name as the folder holds it, when an entry answers to the path's last
// component and its name can be written in the code page. On a file system that ignores
// case this may differ from the path's spelling; the caller compares byte for byte.
std::optional<std::string> nameOnDisk(const NativePath& path);

// Every name in the path's folder that answers to its last component where names are
// compared without regard to case (one, or on a system that tells case apart, several), as
// the code page writes them; a name it cannot write is an empty text.
std::vector<std::string> namesAnswering(const NativePath& path);

// Volume serial and file index: which physical entry a path leads to (links followed).
struct FileIdentity {
    DWORD volume = 0;
    ULONGLONG index = 0;
    bool operator==(const FileIdentity&) const = default;
    auto operator<=>(const FileIdentity&) const = default;
};
std::optional<FileIdentity> identityOf(const NativePath& path);
// The file index alone (the index of identityOf): cheap where the volume's serial number is
// not (under Wine that takes a round trip to another process).
std::optional<ULONGLONG> fileIndexOf(const NativePath& path);
// Where the entry stands now, as the system resolves its path (links, drive letters and
// shares followed).
std::optional<std::wstring> standingPathOf(const NativePath& path);
// The file system's number for an open entry (FileInternalInformation: no volume query).
std::optional<ULONGLONG> indexOfHandle(HANDLE entry);

// What the volume of an open entry tells: its file system's name (empty when it does not
// say) and its serial number.
std::wstring fileSystemNameOf(HANDLE entry);
std::optional<DWORD> volumeSerialOf(HANDLE entry);

// The entries of one folder, "." and ".." left out, in the order the file system gives them,
// each with the number the file system knows it by. The folder is listed through one handle.
class FolderListing {
public:
    explicit FolderListing(const NativePath& folder);
    // Lists through a folder handle the caller holds open (with FILE_LIST_DIRECTORY access).
    explicit FolderListing(HANDLE folder);
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    // Moves to the next entry; false at the end, or when the folder could not be listed.
    bool next();
    // The folder could not be opened, or its listing broke off before the end.
    bool failed() const { return failed_; }

    std::wstring_view wideName() const;
    DWORD attributes() const;
    bool isFolder() const { return (attributes() & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    bool isLink() const { return (attributes() & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
    FileFacts facts() const;
    // The entry's name in the code page; false (and name untouched) when it cannot be
    // written there exactly, or a path cannot spell it (spellableName).
    bool ansiName(std::string& name) const;

private:
    bool fetch();

    FileHandle owned_;
    HANDLE folder_ = INVALID_HANDLE_VALUE;
    std::vector<ULONGLONG> buffer_;  // 8-byte aligned, as the entries are
    const FILE_ID_BOTH_DIR_INFO* entry_ = nullptr;
    bool first_ = true;
    bool failed_ = false;
};

}  // namespace fs
