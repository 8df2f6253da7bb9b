/*
 * Reads entry facts, names and identities through the wide functions on NativePath values, using
 * their extended text directly. Single lookups use the attribute and find calls, while identity
 * and index calls first open the entry with openToIdentify and then ask the handle. FolderListing
 * reads a folder in 64 KB batches through GetFileInformationByHandleEx on one handle. It walks the
 * packed records by their NextEntryOffset links and skips "." and "..". A failed batch ends the
 * listing and marks it failed, unless the folder simply ran out of entries.
 */
#include "fs/find.h"

#include <winternl.h>

#include "fs/folders.h"
#include "fs/io.h"
#include "fs/names.h"

namespace fs {

namespace {

// The one reading of facts, from a lookup's data or an enumeration's alike.
template <typename Data>
FileFacts factsFrom(const Data& data) {
    FileFacts facts;
    facts.attributes = data.dwFileAttributes;
    // The high half moves up 32 bits: high 1 and low 5 give 4294967301.
    facts.size = (std::int64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    facts.lastWrite = data.ftLastWriteTime;
    return facts;
}

constexpr std::size_t kListingBuffer = 64 * 1024;

}  // namespace

DWORD attributesOf(const NativePath& path) { return path ? GetFileAttributesW(path.c_str()) : INVALID_FILE_ATTRIBUTES; }

std::optional<FileFacts> lookUpFacts(const NativePath& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!path || !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    return factsFrom(data);
}

bool isLink(const NativePath& path) {
    DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

std::optional<std::string> nameOnDisk(const NativePath& path) {
    const std::wstring* extended = &path.extended();
    // Wildcards after the prefix are refused, as the find call would treat them as a pattern and
    // answer with another entry's name.
    if (!path || extended->find_first_of(L"*?", kExtendedPrefix.size()) != std::wstring::npos) return std::nullopt;
    if (extended->back() == L'\\') return std::nullopt;  // a drive or share root has no name
    WIN32_FIND_DATAW data;
    FindHandle find(FindFirstFileExW(extended->c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0));
    if (!find) return std::nullopt;
    // Some systems answer a name ending in a dot with the name without it: that is another
    // entry, not a spelling of this one.
    std::wstring asked = extended->substr(extended->rfind(L'\\') + 1);
    // Asking "a." and being answered "a" folds differently, so nothing is returned.
    if (foldedName(asked) != foldedName(data.cFileName)) return std::nullopt;
    return toAnsi(data.cFileName);
}

std::vector<std::string> namesAnswering(const NativePath& path) {
    std::vector<std::string> names;
    const std::wstring* extended = &path.extended();
    // A path ending in a separator is a root and has no last component to match.
    if (!path || extended->back() == L'\\') return names;
    std::size_t slash = extended->rfind(L'\\');
    std::wstring wanted = foldedName(extended->substr(slash + 1));
    std::string name;
    // The whole parent folder is listed because a single find returns one match, while a
    // case-sensitive folder may hold several names that fold alike.
    for (FolderListing listing(NativePath(extended->substr(0, slash))); listing.next();) {
        if (foldedName(listing.wideName()) != wanted) continue;
        // The empty text still counts a name the code page cannot write.
        names.push_back(listing.ansiName(name) ? name : std::string());
    }
    return names;
}

std::optional<FileIdentity> identityOf(const NativePath& path) {
    FileHandle handle = openToIdentify(path);
    BY_HANDLE_FILE_INFORMATION info;
    if (!handle || !GetFileInformationByHandle(handle.get(), &info)) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber, (ULONGLONG(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

std::optional<ULONGLONG> fileIndexOf(const NativePath& path) {
    FileHandle handle = openToIdentify(path);
    return handle ? indexOfHandle(handle.get()) : std::nullopt;
}

std::optional<std::wstring> standingPathOf(const NativePath& path) {
    FileHandle entry = openToIdentify(path);
    if (!entry) return std::nullopt;
    // Called without a buffer, the call gives the size needed including the terminating null. With
    // a buffer it gives the length without it, so a result not below size is refused.
    DWORD size = GetFinalPathNameByHandleW(entry.get(), nullptr, 0, 0);
    if (size == 0) return std::nullopt;
    std::wstring standing(size, L'\0');
    DWORD length = GetFinalPathNameByHandleW(entry.get(), standing.data(), size, 0);
    if (length == 0 || length >= size) return std::nullopt;
    standing.resize(length);
    return standing;
}

std::optional<ULONGLONG> indexOfHandle(HANDLE entry) {
    IO_STATUS_BLOCK io{};
    FILE_INTERNAL_INFORMATION info{};
    // A negative status is a failure.
    if (NtQueryInformationFile(entry, &io, &info, sizeof info, FileInternalInformation) < 0) return std::nullopt;
    return ULONGLONG(info.IndexNumber.QuadPart);
}

std::wstring fileSystemNameOf(HANDLE entry) {
    wchar_t name[MAX_PATH + 1] = {};
    if (!GetVolumeInformationByHandleW(entry, nullptr, 0, nullptr, nullptr, nullptr, name, MAX_PATH + 1)) return {};
    return name;
}

std::optional<DWORD> volumeSerialOf(HANDLE entry) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(entry, &info)) return std::nullopt;
    return info.dwVolumeSerialNumber;
}

FolderListing::FolderListing(const NativePath& folder) {
    if (folder) owned_ = openFolderToList(folder);
    folder_ = owned_.get();
    // For a false path owned_ stays empty, so the null folder_ makes fetch refuse.
    if (!owned_) failed_ = true;
}

// The caller's handle is not owned here and is not closed.
FolderListing::FolderListing(HANDLE folder) : folder_(folder) {}

bool FolderListing::fetch() {
    if (folder_ == INVALID_HANDLE_VALUE || folder_ == nullptr || failed_) return false;
    // ULONGLONG elements give the records their 8-byte alignment; 64 KB makes 8192 of them.
    if (buffer_.empty()) buffer_.resize(kListingBuffer / sizeof(ULONGLONG));
    // The first call restarts the enumeration, so a held handle that was listed before starts
    // again from its first entry.
    FILE_INFO_BY_HANDLE_CLASS kind = first_ ? FileIdBothDirectoryRestartInfo : FileIdBothDirectoryInfo;
    first_ = false;
    if (!GetFileInformationByHandleEx(folder_, kind, buffer_.data(), DWORD(buffer_.size() * sizeof(ULONGLONG)))) {
        if (GetLastError() != ERROR_NO_MORE_FILES) failed_ = true;
        // Clearing folder_ makes later calls return false without asking the system again.
        folder_ = INVALID_HANDLE_VALUE;
        return false;
    }
    entry_ = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer_.data());
    return true;
}

bool FolderListing::next() {
    for (;;) {
        // A zero offset marks the last record of a batch.
        if (entry_ && entry_->NextEntryOffset != 0) {
            entry_ = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(reinterpret_cast<const char*>(entry_) +
                                                                    entry_->NextEntryOffset);
        } else if (!fetch()) {
            entry_ = nullptr;
            return false;
        }
        std::wstring_view name = wideName();
        if (name != L"." && name != L"..") return true;
    }
}

std::wstring_view FolderListing::wideName() const {
    // FileNameLength counts bytes, and the name carries no terminating null.
    return entry_ ? std::wstring_view(entry_->FileName, entry_->FileNameLength / sizeof(wchar_t)) : std::wstring_view();
}

DWORD FolderListing::attributes() const { return entry_ ? entry_->FileAttributes : 0; }

FileFacts FolderListing::facts() const {
    FileFacts facts;
    if (!entry_) return facts;
    facts.attributes = entry_->FileAttributes;
    facts.size = entry_->EndOfFile.QuadPart;
    facts.lastWrite.dwLowDateTime = entry_->LastWriteTime.LowPart;
    facts.lastWrite.dwHighDateTime = DWORD(entry_->LastWriteTime.HighPart);
    // A listing supplies the index, which factsFrom leaves at 0.
    facts.index = ULONGLONG(entry_->FileId.QuadPart);
    return facts;
}

bool FolderListing::ansiName(std::string& name) const {
    // A listed name is never too long for the short conversion.
    return spellableName(wideName()) && nameToAnsi(wideName(), name);
}

}  // namespace fs
