#include "fs/io.h"

#include <winternl.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "fs/find.h"
#include "fs/folders.h"
#include "fs/names.h"

namespace fs {

namespace {

constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The system's own form of an extended path (\??\C:\... for \\?\C:\..., \??\UNC\... for
// \\?\UNC\...), which native calls take as it stands on every system.
std::wstring ntPathOf(const std::wstring& extended) { return L"\\??\\" + extended.substr(kExtendedPrefix.size()); }

// A name as native calls take it: exactly, relative to folder when one is given.
class ExactName {
public:
    ExactName(HANDLE folder, std::wstring_view name)
        : text_(name),
          unicode_{USHORT(text_.size() * sizeof(wchar_t)), USHORT(text_.size() * sizeof(wchar_t)), text_.data()} {
        InitializeObjectAttributes(&attributes_, &unicode_, 0, folder, nullptr);
    }
    ExactName(const ExactName&) = delete;
    ExactName& operator=(const ExactName&) = delete;
    OBJECT_ATTRIBUTES* attributes() { return &attributes_; }

private:
    std::wstring text_;
    UNICODE_STRING unicode_;
    OBJECT_ATTRIBUTES attributes_;
};

// The one native create.
FileHandle createIn(HANDLE folder, std::wstring_view name, ACCESS_MASK access, ULONG disposition, ULONG share,
                    ULONG options) {
    ExactName exact(folder, name);
    IO_STATUS_BLOCK io{};
    HANDLE entry = nullptr;
    NTSTATUS status =
        NtCreateFile(&entry, access | SYNCHRONIZE | FILE_READ_ATTRIBUTES, exact.attributes(), &io, nullptr,
                     FILE_ATTRIBUTE_NORMAL, share, disposition, options | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    if (status < 0) {
        SetLastError(RtlNtStatusToDosError(status));
        return FileHandle();
    }
    return FileHandle(entry);
}

}  // namespace

// Not declared by every SDK's headers.
extern "C" NTSTATUS NTAPI NtQueryAttributesFile(POBJECT_ATTRIBUTES attributes, PFILE_BASIC_INFORMATION information);

FileHandle openForReading(const NativePath& path) {
    if (!path) return FileHandle();
    return FileHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

FileHandle openToIdentify(const NativePath& path) {
    if (!path) return FileHandle();
    return FileHandle(
        CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

FileHandle createNewFileExactly(const NativePath& path, DWORD access) {
    if (!path) return FileHandle();
    // A whole native path needs no folder to create in.
    return createNewFileIn(nullptr, ntPathOf(path.extended()), access);
}

FileHandle openIn(HANDLE folder, std::wstring_view name, ACCESS_MASK access, ULONG options) {
    return createIn(folder, name, access, FILE_OPEN, kShareAll, options);
}

DWORD attributesIn(HANDLE folder, std::wstring_view name) {
    ExactName exact(folder, name);
    FILE_BASIC_INFORMATION basic{};
    if (NtQueryAttributesFile(exact.attributes(), &basic) < 0) return INVALID_FILE_ATTRIBUTES;
    return basic.FileAttributes;
}

FileHandle createNewFileIn(HANDLE folder, std::wstring_view name, ACCESS_MASK access) {
    return createIn(folder, name, access, FILE_CREATE, 0, FILE_NON_DIRECTORY_FILE | FILE_SEQUENTIAL_ONLY);
}

FileHandle createNewFolderIn(HANDLE folder, std::wstring_view name, ACCESS_MASK access) {
    return createIn(folder, name, access, FILE_CREATE, kShareAll, FILE_DIRECTORY_FILE);
}

bool moveEntry(const NativePath& from, const NativePath& to, bool replace) {
    DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    return from && to && MoveFileExW(from.c_str(), to.c_str(), flags);
}

bool renameOpenFile(HANDLE file, const NativePath& to, bool replace) {
    if (!to) return false;
    // A whole native path needs no folder to rename into.
    return renameOpenFileIn(file, nullptr, ntPathOf(to.extended()), replace);
}

bool renameOpenFileIn(HANDLE file, HANDLE folder, std::wstring_view name, bool replace) {
    // The native form: the system's own call takes a folder to rename into on every system.
    struct RenameInformation {
        BOOLEAN replaceIfExists;
        HANDLE rootDirectory;
        ULONG fileNameLength;
        WCHAR fileName[1];
    };
    std::vector<unsigned char> buffer(sizeof(RenameInformation) + name.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<RenameInformation*>(buffer.data());
    info->replaceIfExists = replace ? TRUE : FALSE;
    info->rootDirectory = folder;
    info->fileNameLength = ULONG(name.size() * sizeof(wchar_t));
    std::copy(name.begin(), name.end(), info->fileName);
    IO_STATUS_BLOCK io{};
    NTSTATUS status = NtSetInformationFile(file, &io, info, ULONG(buffer.size()), FILE_INFORMATION_CLASS(10));
    if (status < 0) SetLastError(RtlNtStatusToDosError(status));
    return status >= 0;
}

bool readSome(HANDLE file, void* buffer, DWORD size, DWORD& got) {
    got = 0;
    return ReadFile(file, buffer, size, &got, nullptr) == TRUE;
}

bool writeAll(HANDLE file, const void* buffer, DWORD size) {
    DWORD put = 0;
    return WriteFile(file, buffer, size, &put, nullptr) && put == size;
}

bool flushToDisk(HANDLE file) { return FlushFileBuffers(file) == TRUE; }

std::optional<FILE_BASIC_INFO> basicInfoOf(HANDLE entry) {
    FILE_BASIC_INFO info{};
    if (!GetFileInformationByHandleEx(entry, FileBasicInfo, &info, sizeof info)) return std::nullopt;
    return info;
}

bool setBasicInfo(HANDLE entry, const FILE_BASIC_INFO& info) {
    FILE_BASIC_INFO copy = info;  // the call takes a pointer to a changeable record
    return SetFileInformationByHandle(entry, FileBasicInfo, &copy, sizeof copy) == TRUE;
}

std::optional<FILETIME> lastWriteOf(HANDLE file) {
    FILETIME time;
    if (!GetFileTime(file, nullptr, nullptr, &time)) return std::nullopt;
    return time;
}

BOOL WINAPI setFileTimes(HANDLE file, const FILETIME* created, const FILETIME* accessed, const FILETIME* written) {
    return SetFileTime(file, created, accessed, written);
}

bool deleteFile(const NativePath& path) { return path && DeleteFileW(path.c_str()); }

bool setAttributes(const NativePath& path, DWORD attributes) {
    return path && SetFileAttributesW(path.c_str(), attributes);
}

bool markForDeletion(HANDLE entry) {
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(entry, FileDispositionInfo, &disposition, sizeof disposition) == TRUE;
}

namespace {

// Whether the folder still holds the file of this number under the name, looked for by an
// open through the folder's handle (a lookup of attributes may go by the folder's old path).
bool holdsFile(HANDLE folder, std::wstring_view name, ULONGLONG index) {
    FileHandle found = openIn(folder, name, FILE_READ_ATTRIBUTES, FILE_NON_DIRECTORY_FILE | 0x00200000);
    return found && indexOfHandle(found.get()) == index;
}

// The name under which the folder of that number stands in parent now, listed through a new
// open of the parent: a listing taken through its handle before may be kept (Wine) and show
// the folder's old name. Empty when none does.
std::wstring currentNameIn(HANDLE parent, ULONGLONG folderIndex) {
    FileHandle fresh = openIn(parent, L"", FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE, FILE_DIRECTORY_FILE);
    FolderListing listing(fresh.get());
    while (listing.next()) {
        if (listing.facts().index == folderIndex && listing.isFolder() && !listing.isLink()) {
            return std::wstring(listing.wideName());
        }
    }
    return {};
}

}  // namespace

bool deleteOpenFileIn(FileHandle& file, HANDLE folder, HANDLE parent, std::wstring_view name) {
    std::optional<ULONGLONG> index = file ? indexOfHandle(file.get()) : std::nullopt;
    if (file) markForDeletion(file.get());
    file.reset();
    if (!index) return false;
    if (!holdsFile(folder, name, *index)) return true;
    std::optional<ULONGLONG> folderIndex = indexOfHandle(folder);
    if (!parent || !folderIndex) return false;
    std::wstring movedTo = currentNameIn(parent, *folderIndex);
    if (movedTo.empty()) return false;
    FileHandle again = openIn(parent, movedTo + L"\\" + std::wstring(name), DELETE,
                              FILE_NON_DIRECTORY_FILE | 0x00200000 /* FILE_OPEN_REPARSE_POINT */);
    // Only the very file: another that came to the name meanwhile stays.
    if (!again || indexOfHandle(again.get()) != index) return false;
    markForDeletion(again.get());
    again.reset();
    return !holdsFile(folder, name, *index);
}

bool removeOwnFolder(FileHandle& folder, std::wstring_view name, HANDLE within, HANDLE above,
                     std::wstring_view prefix) {
    std::optional<ULONGLONG> folderIndex = folder ? indexOfHandle(folder.get()) : std::nullopt;
    std::optional<ULONGLONG> withinIndex = within ? indexOfHandle(within) : std::nullopt;
    FileHandle fresh;
    if (folderIndex && withinIndex && above) {
        std::wstring withinName = currentNameIn(above, *withinIndex);
        if (!withinName.empty()) {
            fresh = openIn(above, withinName + L"\\" + std::wstring(name), kFolderHoldAccess | DELETE,
                           FILE_DIRECTORY_FILE | 0x00200000 /* FILE_OPEN_REPARSE_POINT */);
            if (fresh && indexOfHandle(fresh.get()) != folderIndex) fresh = FileHandle();
        }
    }
    HANDLE at = fresh ? fresh.get() : folder.get();
    if (at) {
        std::vector<std::wstring> own;
        {
            FileHandle listed = openIn(at, L"", FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE, FILE_DIRECTORY_FILE);
            FolderListing listing(listed.get());
            while (listing.next()) {
                if (!listing.isFolder() && listing.wideName().starts_with(prefix)) own.emplace_back(listing.wideName());
            }
        }
        for (const std::wstring& entry : own) {
            if (FileHandle file = openIn(at, entry, DELETE, FILE_NON_DIRECTORY_FILE | 0x00200000))
                markForDeletion(file.get());
        }
        markForDeletion(at);
    }
    fresh.reset();
    folder.reset();
    return true;
}

}  // namespace fs
