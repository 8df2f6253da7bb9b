#pragma once
// The one door to the file system. Paths are the program's own texts (ANSI, system code
// page); each is converted strictly to UTF-16 and handed to the wide functions in its
// extended-length form (\\?\C:\..., \\?\UNC\server\share\...). So a name ending in dots or
// spaces is itself, no best-fit letter ever stands in for another, and length is no limit.
// A text that is not valid in the code page names nothing: every call then fails.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win_handles.h"

// What a listing or a lookup tells about one entry.
struct FileFacts {
    DWORD attributes = 0;
    std::int64_t size = 0;
    FILETIME lastWrite{};
    ULONGLONG index = 0;  // the file system's number for the entry (0 when not known)
};

// Strict conversions: nothing when a character has no exact counterpart.
std::optional<std::wstring> toWide(std::string_view text);
std::optional<std::string> toAnsi(std::wstring_view text);

// The extended-length form of the absolute path; "." and ".." components resolved, a trailing
// separator dropped (except after a drive or share root). Nothing for an empty or invalid text.
std::optional<std::wstring> extendedPath(std::string_view path);

// INVALID_FILE_ATTRIBUTES when the path cannot be looked up. A link is reported as the link
// (reparse attribute), not as what it points to, whatever the trailing separator.
DWORD attributesOf(std::string_view path);
std::optional<FileFacts> lookUpFacts(std::string_view path);

// The entry's own name as the folder holds it, when an entry answers to the path's last
// component and its name can be written in the code page. On a file system that ignores
// case this may differ from the path's spelling; the caller compares byte for byte.
std::optional<std::string> nameOnDisk(std::string_view path);

// Every name in the path's folder that answers to its last component where names are
// compared without regard to case (one, or on a system that tells case apart, several), as
// the code page writes them; a name it cannot write is an empty text.
std::vector<std::string> namesAnswering(std::string_view path);

// A name as the file system compares names: folded to capitals.
std::wstring foldedName(std::wstring_view name);

// Whether the path (without a trailing separator) is a link.
bool isLink(std::string_view path);

// The plain operations, each true on success.
bool createFolder(std::string_view path);
bool deleteFile(std::string_view path);
bool setAttributes(std::string_view path, DWORD attributes);
// Renames; with replace an existing file at to is replaced in one step.
bool moveEntry(std::string_view from, std::string_view to, bool replace);
// Renames the file open as file (opened with DELETE access) to the path; with replace an
// existing file there is replaced in one step.
bool renameOpenFile(HANDLE file, std::string_view to, bool replace);
FileHandle openFile(std::string_view path, DWORD access, DWORD share, DWORD disposition, DWORD flags);
// A new file made under exactly this name, opened for access alone (no sharing); fails when
// an entry of that name stands there. Other spellings of the name are not looked for: meant
// for names of the program's own making, as looking for them reads the whole folder under
// Wine.
FileHandle createNewFileExactly(std::string_view path, DWORD access);

// Entries reached through a folder held open, by their exact names: what the folder's path
// leads to later plays no part. Opens and creates follow the native call's options.
FileHandle openIn(HANDLE folder, std::wstring_view name, ACCESS_MASK access, ULONG options);
// The attributes of the entry name in the folder, looked up without opening it;
// INVALID_FILE_ATTRIBUTES when there is none.
DWORD attributesIn(HANDLE folder, std::wstring_view name);
// A new file made under exactly this name in the folder, opened for access alone.
FileHandle createNewFileIn(HANDLE folder, std::wstring_view name, ACCESS_MASK access);
// Renames the open file to name in the folder; with replace an existing file there is
// replaced in one step.
bool renameOpenFileIn(HANDLE file, HANDLE folder, std::wstring_view name, bool replace);

// Volume serial and file index: which physical entry a path leads to (links followed).
struct FileIdentity {
    DWORD volume = 0;
    ULONGLONG index = 0;
    bool operator==(const FileIdentity&) const = default;
    auto operator<=>(const FileIdentity&) const = default;
};
std::optional<FileIdentity> identityOf(std::string_view path);
std::optional<FileIdentity> identityOfWide(const std::wstring& extended);
// The file index alone (the index of identityOf): cheap where the volume's serial number is
// not (under Wine that takes a round trip to another process).
std::optional<ULONGLONG> fileIndexOf(std::string_view path);
std::optional<ULONGLONG> fileIndexOfWide(const std::wstring& extended);

// The entries of one folder, "." and ".." left out, in the order the file system gives them,
// each with the number the file system knows it by. The folder is listed through one handle.
class FolderListing {
public:
    explicit FolderListing(std::string_view folder);
    explicit FolderListing(const std::wstring& extendedFolder);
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
    void open(const std::wstring& extendedFolder);
    bool fetch();

    FileHandle owned_;
    HANDLE folder_ = INVALID_HANDLE_VALUE;
    std::vector<ULONGLONG> buffer_;  // 8-byte aligned, as the entries are
    const FILE_ID_BOTH_DIR_INFO* entry_ = nullptr;
    bool first_ = true;
    bool failed_ = false;
};

// The extended path of a folder's entry: folder + "\" + name.
std::wstring childPath(const std::wstring& extendedFolder, std::wstring_view name);

// Whether a path can spell the name as itself: no separator ("\" or "/"), none of the
// characters paths reserve (: * ? " < > |) and no control character. A Unix volume (under
// Wine) holds such names; written into a path, one names another entry (x\y.txt is the file
// y.txt in the folder x) or none at all.
bool spellableName(std::wstring_view name);

// A path that reaches exactly the folder's entry of this name: by the name where a path can
// spell it, else by the short name the system gives it, when that leads back to this entry.
// Nothing when no path reaches it.
std::optional<std::wstring> pathReaching(const std::wstring& extendedFolder, std::wstring_view name);

// The file system's number for an open entry (FileInternalInformation: no volume query).
std::optional<ULONGLONG> indexOfHandle(HANDLE entry);
