#include "file_system.h"

#include <winternl.h>

#include <vector>

namespace {

constexpr std::wstring_view kExtended = L"\\\\?\\";
constexpr std::wstring_view kExtendedUnc = L"\\\\?\\UNC\\";

bool isDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

std::wstring currentFolder() {
    DWORD size = GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(size, L'\0');
    folder.resize(GetCurrentDirectoryW(size, folder.data()));
    return folder;
}

// The current folder of a drive, as the system keeps it per drive ("X:" alone asks for it).
std::wstring currentFolderOfDrive(wchar_t drive) {
    wchar_t text[3] = {drive, L':', L'\0'};
    DWORD size = GetFullPathNameW(text, 0, nullptr, nullptr);
    std::wstring folder(size, L'\0');
    folder.resize(GetFullPathNameW(text, size, folder.data(), nullptr));
    return folder;
}

// Splits an absolute path into its root (drive or share, ending with "\") and the rest.
bool splitRoot(const std::wstring& path, std::wstring& root, std::wstring& rest) {
    if (path.size() >= 3 && isDriveLetter(path[0]) && path[1] == L':' && path[2] == L'\\') {
        root = std::wstring(kExtended) + path.substr(0, 3);
        rest = path.substr(3);
        return true;
    }
    if (path.size() > 2 && path[0] == L'\\' && path[1] == L'\\') {
        std::size_t server = path.find(L'\\', 2);
        if (server == std::wstring::npos || server == 2) return false;
        std::size_t share = path.find(L'\\', server + 1);
        if (share == server + 1) return false;
        std::wstring shareRoot = path.substr(2, share == std::wstring::npos ? std::wstring::npos : share - 2);
        root = std::wstring(kExtendedUnc) + shareRoot + L"\\";
        rest = share == std::wstring::npos ? std::wstring() : path.substr(share + 1);
        return true;
    }
    return false;
}

// The path made absolute the way the system would, but without its clean-up of names:
// relative texts start from the current folder (or the drive's), "\x" from the current root.
std::wstring absoluteForm(const std::wstring& path) {
    if (path.size() >= 2 && isDriveLetter(path[0]) && path[1] == L':') {
        if (path.size() >= 3 && path[2] == L'\\') return path;
        return currentFolderOfDrive(path[0]) + L"\\" + path.substr(2);
    }
    if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') return path;
    std::wstring current = currentFolder();
    if (!path.empty() && path[0] == L'\\') {
        std::wstring root, rest;
        if (!splitRoot(current, root, rest)) return path;
        return root.substr(kExtended.size()) + path.substr(1);
    }
    return current + L"\\" + path;
}

// "." dropped, ".." taking the last component off (never the root), empty components dropped.
std::wstring joinedComponents(const std::wstring& rest) {
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = rest.find(L'\\', start);
        if (end == std::wstring::npos) end = rest.size();
        std::wstring part = rest.substr(start, end - start);
        if (part == L"..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != L".") {
            parts.push_back(std::move(part));
        }
        start = end + 1;
    }
    std::wstring joined;
    for (const std::wstring& part : parts) {
        if (!joined.empty()) joined += L'\\';
        joined += part;
    }
    return joined;
}

UINT codePage() { return GetACP(); }

// Under UTF-8 every valid UTF-16 text converts; an unpaired surrogate fails the conversion.
// (WC_NO_BEST_FIT_CHARS and the default-character flag are refused with UTF-8.)
DWORD wideToAnsiFlags() { return codePage() == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS; }

// U+FFFD is what Wine lists for bytes of a Unix name that are not UTF-8: that text names
// another entry or none, so it has no exact text in any code page (936 has no such
// character either).
bool holdsReplacementCharacter(std::wstring_view text) { return text.find(L'\xFFFD') != std::wstring_view::npos; }

}  // namespace

std::optional<std::wstring> toWide(std::string_view text) {
    if (text.empty()) return std::wstring();
    int length = MultiByteToWideChar(codePage(), MB_ERR_INVALID_CHARS, text.data(), int(text.size()), nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring wide(length, L'\0');
    MultiByteToWideChar(codePage(), MB_ERR_INVALID_CHARS, text.data(), int(text.size()), wide.data(), length);
    return wide;
}

namespace {

// A name (at most 255 units, 3 bytes each at the most) converts in one call.
constexpr std::size_t kShortText = 1024 / 3;

// A text of at most kShortText units converted in one call, into the caller's text (whose
// room is used again). False for a longer text or one that does not convert exactly.
bool shortTextToAnsi(std::wstring_view text, std::string& ansi) {
    char buffer[kShortText * 3];
    if (text.size() > kShortText || holdsReplacementCharacter(text)) return false;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultFlag = codePage() == CP_UTF8 ? nullptr : &usedDefault;
    int length = text.empty() ? 0
                              : WideCharToMultiByte(codePage(), wideToAnsiFlags(), text.data(), int(text.size()),
                                                    buffer, int(sizeof buffer), nullptr, usedDefaultFlag);
    if ((length <= 0 && !text.empty()) || usedDefault) return false;
    ansi.assign(buffer, std::size_t(length));
    return true;
}

}  // namespace

std::optional<std::string> toAnsi(std::wstring_view text) {
    if (text.size() <= kShortText) {
        std::string ansi;
        if (!shortTextToAnsi(text, ansi)) return std::nullopt;
        return ansi;
    }
    if (holdsReplacementCharacter(text)) return std::nullopt;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultFlag = codePage() == CP_UTF8 ? nullptr : &usedDefault;
    int length = WideCharToMultiByte(codePage(), wideToAnsiFlags(), text.data(), int(text.size()), nullptr, 0,
                                     nullptr, usedDefaultFlag);
    if (length <= 0 || usedDefault) return std::nullopt;
    std::string ansi(length, '\0');
    WideCharToMultiByte(codePage(), wideToAnsiFlags(), text.data(), int(text.size()), ansi.data(), length, nullptr,
                        nullptr);
    return ansi;
}

std::optional<std::wstring> extendedPath(std::string_view path) {
    std::optional<std::wstring> wide = toWide(path);
    if (!wide || wide->empty()) return std::nullopt;
    std::wstring text;
    text.swap(*wide);
    // Already in the extended form: read it as the plain absolute path it stands for.
    if (text.starts_with(kExtendedUnc)) {
        text = L"\\\\" + text.substr(kExtendedUnc.size());
    } else if (text.starts_with(kExtended)) {
        text.erase(0, kExtended.size());
    }
    for (wchar_t& c : text) {
        if (c == L'/') c = L'\\';
    }
    std::wstring root, rest;
    if (!splitRoot(absoluteForm(text), root, rest)) return std::nullopt;
    return root + joinedComponents(rest);
}

DWORD attributesOf(std::string_view path) {
    std::optional<std::wstring> extended = extendedPath(path);
    return extended ? GetFileAttributesW(extended->c_str()) : INVALID_FILE_ATTRIBUTES;
}

namespace {

// The one reading of facts, from a lookup's data or an enumeration's alike.
template <typename Data>
FileFacts factsFrom(const Data& data) {
    FileFacts facts;
    facts.attributes = data.dwFileAttributes;
    facts.size = (std::int64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    facts.lastWrite = data.ftLastWriteTime;
    return facts;
}

}  // namespace

std::optional<FileFacts> lookUpFacts(std::string_view path) {
    std::optional<std::wstring> extended = extendedPath(path);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!extended || !GetFileAttributesExW(extended->c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    return factsFrom(data);
}

std::wstring foldedName(std::wstring_view name) {
    std::wstring folded(name);
    if (!folded.empty()) CharUpperBuffW(folded.data(), DWORD(folded.size()));
    return folded;
}

std::optional<std::string> nameOnDisk(std::string_view path) {
    std::optional<std::wstring> extended = extendedPath(path);
    if (!extended || extended->find_first_of(L"*?", kExtended.size()) != std::wstring::npos) return std::nullopt;
    if (extended->back() == L'\\') return std::nullopt;  // a drive or share root has no name
    WIN32_FIND_DATAW data;
    FindHandle find(
        FindFirstFileExW(extended->c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0));
    if (!find) return std::nullopt;
    // Some systems answer a name ending in a dot with the name without it: that is another
    // entry, not a spelling of this one.
    std::wstring asked = extended->substr(extended->rfind(L'\\') + 1);
    if (foldedName(asked) != foldedName(data.cFileName)) return std::nullopt;
    return toAnsi(data.cFileName);
}

std::vector<std::string> namesAnswering(std::string_view path) {
    std::vector<std::string> names;
    std::optional<std::wstring> extended = extendedPath(path);
    if (!extended || extended->back() == L'\\') return names;
    std::size_t slash = extended->rfind(L'\\');
    std::wstring wanted = foldedName(extended->substr(slash + 1));
    std::string name;
    for (FolderListing listing(extended->substr(0, slash)); listing.next();) {
        if (foldedName(listing.wideName()) != wanted) continue;
        names.push_back(listing.ansiName(name) ? name : std::string());
    }
    return names;
}

bool isLink(std::string_view path) {
    DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool createFolder(std::string_view path) {
    std::optional<std::wstring> extended = extendedPath(path);
    return extended && CreateDirectoryW(extended->c_str(), nullptr);
}

bool deleteFile(std::string_view path) {
    std::optional<std::wstring> extended = extendedPath(path);
    return extended && DeleteFileW(extended->c_str());
}

bool setAttributes(std::string_view path, DWORD attributes) {
    std::optional<std::wstring> extended = extendedPath(path);
    return extended && SetFileAttributesW(extended->c_str(), attributes);
}

bool moveEntry(std::string_view from, std::string_view to, bool replace) {
    std::optional<std::wstring> source = extendedPath(from), target = extendedPath(to);
    DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    return source && target && MoveFileExW(source->c_str(), target->c_str(), flags);
}

namespace {

// The system's own form of an extended path (\??\C:\... for \\?\C:\..., \??\UNC\... for
// \\?\UNC\...), which native calls take as it stands on every system.
std::wstring ntPathOf(const std::wstring& extended) { return L"\\??\\" + extended.substr(kExtended.size()); }

// An entry opened for reading what identifies it, whatever it is (a folder too).
FileHandle openToIdentify(const std::wstring& extended) {
    return FileHandle(CreateFileW(extended.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

}  // namespace

bool renameOpenFile(HANDLE file, std::string_view to, bool replace) {
    std::optional<std::wstring> target = extendedPath(to);
    if (!target) return false;
    // A whole native path needs no folder to rename into.
    return renameOpenFileIn(file, nullptr, ntPathOf(*target), replace);
}

FileHandle openFile(std::string_view path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
    std::optional<std::wstring> extended = extendedPath(path);
    if (!extended) return FileHandle();
    return FileHandle(CreateFileW(extended->c_str(), access, share, nullptr, disposition, flags, nullptr));
}

FileHandle createNewFileExactly(std::string_view path, DWORD access) {
    std::optional<std::wstring> extended = extendedPath(path);
    if (!extended) return FileHandle();
    std::wstring ntPath = ntPathOf(*extended);
    UNICODE_STRING name{USHORT(ntPath.size() * sizeof(wchar_t)), USHORT(ntPath.size() * sizeof(wchar_t)), ntPath.data()};
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &name, 0, nullptr, nullptr);  // names compared exactly
    IO_STATUS_BLOCK io{};
    HANDLE file = nullptr;
    NTSTATUS status = NtCreateFile(&file, access | SYNCHRONIZE | FILE_READ_ATTRIBUTES, &attributes, &io, nullptr,
                                   FILE_ATTRIBUTE_NORMAL, 0, FILE_CREATE,
                                   FILE_NON_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT | FILE_SEQUENTIAL_ONLY,
                                   nullptr, 0);
    if (status < 0) {
        SetLastError(RtlNtStatusToDosError(status));
        return FileHandle();
    }
    return FileHandle(file);
}

// Not declared by every SDK's headers.
extern "C" NTSTATUS NTAPI NtQueryAttributesFile(POBJECT_ATTRIBUTES attributes, PFILE_BASIC_INFORMATION information);

namespace {

constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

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

FileHandle openIn(HANDLE folder, std::wstring_view name, ACCESS_MASK access, ULONG options) {
    return createIn(folder, name, access, FILE_OPEN, kShareAll, options);
}

DWORD attributesIn(HANDLE folder, std::wstring_view name) {
    std::wstring text(name);
    UNICODE_STRING unicode{USHORT(text.size() * sizeof(wchar_t)), USHORT(text.size() * sizeof(wchar_t)), text.data()};
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &unicode, 0, folder, nullptr);  // the exact name
    FILE_BASIC_INFORMATION basic{};
    if (NtQueryAttributesFile(&attributes, &basic) < 0) return INVALID_FILE_ATTRIBUTES;
    return basic.FileAttributes;
}

FileHandle createNewFileIn(HANDLE folder, std::wstring_view name, ACCESS_MASK access) {
    return createIn(folder, name, access, FILE_CREATE, 0, FILE_NON_DIRECTORY_FILE | FILE_SEQUENTIAL_ONLY);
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

std::optional<FileIdentity> identityOfWide(const std::wstring& extended) {
    FileHandle handle = openToIdentify(extended);
    BY_HANDLE_FILE_INFORMATION info;
    if (!handle || !GetFileInformationByHandle(handle.get(), &info)) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber, (ULONGLONG(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

std::optional<ULONGLONG> fileIndexOfWide(const std::wstring& extended) {
    FileHandle handle = openToIdentify(extended);
    return handle ? indexOfHandle(handle.get()) : std::nullopt;
}

std::optional<ULONGLONG> fileIndexOf(std::string_view path) {
    std::optional<std::wstring> extended = extendedPath(path);
    return extended ? fileIndexOfWide(*extended) : std::nullopt;
}

std::optional<FileIdentity> identityOf(std::string_view path) {
    std::optional<std::wstring> extended = extendedPath(path);
    return extended ? identityOfWide(*extended) : std::nullopt;
}

std::wstring childPath(const std::wstring& extendedFolder, std::wstring_view name) {
    std::wstring path = extendedFolder;
    if (path.empty() || path.back() != L'\\') path += L'\\';
    return path += name;
}

std::optional<ULONGLONG> indexOfHandle(HANDLE entry) {
    IO_STATUS_BLOCK io{};
    FILE_INTERNAL_INFORMATION info{};
    if (NtQueryInformationFile(entry, &io, &info, sizeof info, FileInternalInformation) < 0) return std::nullopt;
    return ULONGLONG(info.IndexNumber.QuadPart);
}

namespace {

constexpr std::size_t kListingBuffer = 64 * 1024;

}  // namespace

FolderListing::FolderListing(std::string_view folder) {
    std::optional<std::wstring> extended = extendedPath(folder);
    if (extended) {
        open(*extended);
    } else {
        failed_ = true;
    }
}

FolderListing::FolderListing(const std::wstring& extendedFolder) { open(extendedFolder); }

FolderListing::FolderListing(HANDLE folder) : folder_(folder) {}

void FolderListing::open(const std::wstring& extendedFolder) {
    owned_ = FileHandle(CreateFileW(extendedFolder.c_str(), FILE_LIST_DIRECTORY | SYNCHRONIZE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    folder_ = owned_.get();
    if (!owned_) failed_ = true;
}

bool FolderListing::fetch() {
    if (folder_ == INVALID_HANDLE_VALUE || folder_ == nullptr || failed_) return false;
    if (buffer_.empty()) buffer_.resize(kListingBuffer / sizeof(ULONGLONG));
    FILE_INFO_BY_HANDLE_CLASS kind = first_ ? FileIdBothDirectoryRestartInfo : FileIdBothDirectoryInfo;
    first_ = false;
    if (!GetFileInformationByHandleEx(folder_, kind, buffer_.data(), DWORD(buffer_.size() * sizeof(ULONGLONG)))) {
        if (GetLastError() != ERROR_NO_MORE_FILES) failed_ = true;
        folder_ = INVALID_HANDLE_VALUE;
        return false;
    }
    entry_ = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer_.data());
    return true;
}

bool FolderListing::next() {
    for (;;) {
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
    facts.index = ULONGLONG(entry_->FileId.QuadPart);
    return facts;
}

bool FolderListing::ansiName(std::string& name) const {
    // A listed name is never too long for the short conversion.
    return spellableName(wideName()) && shortTextToAnsi(wideName(), name);
}

bool spellableName(std::wstring_view name) {
    constexpr std::wstring_view kReserved = L"\\/:*?\"<>|";
    for (wchar_t c : name) {
        if (c < L' ' || kReserved.find(c) != std::wstring_view::npos) return false;
    }
    return true;
}

std::optional<std::wstring> pathReaching(const std::wstring& extendedFolder, std::wstring_view name) {
    if (spellableName(name)) return childPath(extendedFolder, name);
    // Short names come only with the standard listing, which the walk does without.
    WIN32_FIND_DATAW data;
    FindHandle find(FindFirstFileExW(childPath(extendedFolder, L"*").c_str(), FindExInfoStandard, &data,
                                     FindExSearchNameMatch, nullptr, 0));
    if (!find) return std::nullopt;
    while (name != data.cFileName) {
        if (!FindNextFileW(find.get(), &data)) return std::nullopt;
    }
    if (data.cAlternateFileName[0] == L'\0' || !spellableName(data.cAlternateFileName)) return std::nullopt;
    std::wstring path = childPath(extendedFolder, data.cAlternateFileName);
    WIN32_FIND_DATAW found;
    FindHandle check(FindFirstFileExW(path.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0));
    if (!check || name != found.cFileName) return std::nullopt;
    return path;
}
