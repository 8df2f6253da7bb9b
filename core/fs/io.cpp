#include "fs/io.h"

#include <winternl.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "fs/names.h"

namespace fs {

namespace {

constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The system's own form of an extended path (\??\C:\... for \\?\C:\..., \??\UNC\... for
// \\?\UNC\...), which native calls take as it stands on every system.
std::wstring ntPathOf(const std::wstring& extended) { return L"\\??\\" + extended.substr(kExtendedPrefix.size()); }

// The one native create: the name is taken exactly, relative to folder when one is given.
FileHandle createIn(HANDLE folder, std::wstring_view name, ACCESS_MASK access, ULONG disposition, ULONG share,
                    ULONG options) {
    std::wstring text(name);
    UNICODE_STRING unicode{USHORT(text.size() * sizeof(wchar_t)), USHORT(text.size() * sizeof(wchar_t)), text.data()};
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &unicode, 0, folder, nullptr);  // the exact name
    IO_STATUS_BLOCK io{};
    HANDLE entry = nullptr;
    NTSTATUS status = NtCreateFile(&entry, access | SYNCHRONIZE | FILE_READ_ATTRIBUTES, &attributes, &io, nullptr,
                                   FILE_ATTRIBUTE_NORMAL, share, disposition, options | FILE_SYNCHRONOUS_IO_NONALERT,
                                   nullptr, 0);
    if (status < 0) {
        SetLastError(RtlNtStatusToDosError(status));
        return FileHandle();
    }
    return FileHandle(entry);
}

}  // namespace

FileHandle openForReading(std::string_view path) {
    std::optional<std::wstring> extended = extendedPath(path);
    if (!extended) return FileHandle();
    return FileHandle(CreateFileW(extended->c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

FileHandle openToIdentify(const std::wstring& extended) {
    return FileHandle(CreateFileW(extended.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                  nullptr));
}

FileHandle openToIdentify(std::string_view path) {
    std::optional<std::wstring> extended = extendedPath(path);
    return extended ? openToIdentify(*extended) : FileHandle();
}

FileHandle createNewFileExactly(std::string_view path, DWORD access) {
    std::optional<std::wstring> extended = extendedPath(path);
    if (!extended) return FileHandle();
    // A whole native path needs no folder to create in.
    return createNewFileIn(nullptr, ntPathOf(*extended), access);
}

FileHandle openIn(HANDLE folder, std::wstring_view name, ACCESS_MASK access, ULONG options) {
    return createIn(folder, name, access, FILE_OPEN, kShareAll, options);
}

FileHandle createNewFileIn(HANDLE folder, std::wstring_view name, ACCESS_MASK access) {
    return createIn(folder, name, access, FILE_CREATE, 0, FILE_NON_DIRECTORY_FILE | FILE_SEQUENTIAL_ONLY);
}

bool moveEntry(std::string_view from, std::string_view to, bool replace) {
    std::optional<std::wstring> source = extendedPath(from), target = extendedPath(to);
    DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    return source && target && MoveFileExW(source->c_str(), target->c_str(), flags);
}

bool renameOpenFile(HANDLE file, std::string_view to, bool replace) {
    std::optional<std::wstring> target = extendedPath(to);
    if (!target) return false;
    // A whole native path needs no folder to rename into.
    return renameOpenFileIn(file, nullptr, ntPathOf(*target), replace);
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

bool deleteFile(std::string_view path) {
    std::optional<std::wstring> extended = extendedPath(path);
    return extended && DeleteFileW(extended->c_str());
}

bool setAttributes(std::string_view path, DWORD attributes) {
    std::optional<std::wstring> extended = extendedPath(path);
    return extended && SetFileAttributesW(extended->c_str(), attributes);
}

bool markForDeletion(HANDLE entry) {
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(entry, FileDispositionInfo, &disposition, sizeof disposition) == TRUE;
}

}  // namespace fs
