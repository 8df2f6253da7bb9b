#include "fs/held_folder.h"

#include <winternl.h>

#include <vector>

#include "fs/folders.h"
#include "fs/io.h"
#include "fs/names.h"

namespace fs {

namespace {

// Opens the entry itself where it is a link (Windows); Wine opens what the link leads to.
constexpr ULONG kOpenLinkItself = 0x00200000;  // FILE_OPEN_REPARSE_POINT

DWORD attributesOfHandle(HANDLE entry) {
    FILE_ATTRIBUTE_TAG_INFO info{};
    if (!GetFileInformationByHandleEx(entry, FileAttributeTagInfo, &info, sizeof info)) return INVALID_FILE_ATTRIBUTES;
    return info.FileAttributes;
}

}  // namespace

OpenEntryFacts factsOfHandle(HANDLE entry) {
    OpenEntryFacts facts;
    thread_local std::vector<ULONGLONG> buffer(4096);  // 32 KiB, 8-byte aligned
    IO_STATUS_BLOCK io{};
    auto* all = reinterpret_cast<FILE_ALL_INFORMATION*>(buffer.data());
    NTSTATUS status =
        NtQueryInformationFile(entry, &io, all, ULONG(buffer.size() * sizeof(ULONGLONG)), FileAllInformation);
    if (status < 0 && status != NTSTATUS(0x80000005)) {  // a name too long still leaves the rest filled
        facts.attributes = attributesOfHandle(entry);
        facts.index = indexOfHandle(entry).value_or(0);
        return facts;
    }
    facts.attributes = all->BasicInformation.FileAttributes;
    facts.index = ULONGLONG(all->InternalInformation.IndexNumber.QuadPart);
    if (status >= 0) {
        facts.path.assign(all->NameInformation.FileName, all->NameInformation.FileNameLength / sizeof(wchar_t));
        facts.named = true;
    }
    return facts;
}

std::wstring entryPathIn(const std::wstring& folderPath, std::wstring_view name) {
    std::wstring path;
    path.reserve(folderPath.size() + 1 + name.size());
    path.append(folderPath);
    if (path.empty() || path.back() != L'\\') path.push_back(L'\\');
    return path.append(name);
}

bool isEntryItself(const OpenEntryFacts& opened, std::wstring_view exactPath) {
    // A system that cannot say leaves a link untold: the entry is not taken for itself.
    if (!opened.named || exactPath.empty()) return false;
    // Wine gives back names without the dots and spaces that end them (a. as a), in any
    // component; the case stays as the entry was opened by its exact name, so a link to its
    // case twin differs.
    std::wstring_view a = opened.path, b = exactPath;
    auto next = [](std::wstring_view& path) {
        std::size_t slash = path.find(L'\\');
        std::wstring_view part = path.substr(0, slash);
        path.remove_prefix(slash == std::wstring_view::npos ? path.size() : slash + 1);
        while (!part.empty() && (part.back() == L'.' || part.back() == L' ')) part.remove_suffix(1);
        return part;
    };
    while (!a.empty() || !b.empty()) {
        if (next(a) != next(b)) return false;
    }
    return true;
}

bool isEntryItself(HANDLE entry, std::wstring_view exactPath) { return isEntryItself(factsOfHandle(entry), exactPath); }

std::optional<HeldFolder> HeldFolder::open(const NativePath& folder, bool forDelete) {
    FileHandle handle = openFolderToHold(folder, forDelete);
    if (!handle) return std::nullopt;
    OpenEntryFacts opened = factsOfHandle(handle.get());
    if (opened.attributes == INVALID_FILE_ATTRIBUTES || !(opened.attributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    if (opened.index == 0) return std::nullopt;
    // Where the system cannot name the folder, no entry in it can be told from a link.
    return HeldFolder(std::move(handle), opened.index, opened.named ? std::move(opened.path) : std::wstring());
}

FileHandle HeldFolder::openEntry(std::wstring_view name, ACCESS_MASK access, ULONG options) const {
    return openIn(handle_.get(), name, access, options);
}

const std::unordered_map<std::wstring, FileFacts>* HeldFolder::entries() {
    if (!entries_) {
        std::unordered_map<std::wstring, FileFacts> listed;
        FolderListing listing(handle_.get());
        while (listing.next()) listed.emplace(listing.wideName(), listing.facts());
        if (listing.failed()) return nullptr;
        entries_ = std::move(listed);
    }
    return &*entries_;
}

std::optional<FileFacts> HeldFolder::entry(std::wstring_view name) {
    const auto* listed = entries();
    if (!listed) return std::nullopt;
    auto found = listed->find(std::wstring(name));
    if (found == listed->end()) return std::nullopt;
    return found->second;
}

std::optional<HeldFolder> HeldFolder::openSub(std::wstring_view name, bool forDelete) {
    std::optional<FileFacts> listed = entry(name);
    if (!listed || !(listed->attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (listed->attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        return std::nullopt;
    }
    FileHandle sub =
        openEntry(name, kFolderHoldAccess | (forDelete ? DELETE : 0), FILE_DIRECTORY_FILE | kOpenLinkItself);
    if (!sub) return std::nullopt;
    // A link put in its place since the listing: the handle is the link (Windows) or leads to
    // another folder (Wine); either way it is not the folder listed.
    OpenEntryFacts opened = factsOfHandle(sub.get());
    if (opened.attributes == INVALID_FILE_ATTRIBUTES || (opened.attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        return std::nullopt;
    }
    if (opened.index == 0 || (listed->index != 0 && opened.index != listed->index)) return std::nullopt;
    std::wstring path = entryPathIn(path_, name);
    if (!isEntryItself(opened, path)) return std::nullopt;
    return HeldFolder(std::move(sub), opened.index, std::move(path));
}

bool HeldFolder::deleteFile(std::wstring_view name) {
    std::optional<FileFacts> listed = entry(name);
    if (!listed || (listed->attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    FileHandle file = openEntry(name, DELETE, FILE_NON_DIRECTORY_FILE | kOpenLinkItself);
    if (!file) return false;
    OpenEntryFacts opened = factsOfHandle(file.get());
    if (opened.index == 0 || (listed->index != 0 && opened.index != listed->index)) return false;
    if (!isEntryItself(opened, entryPathIn(path_, name))) {
        SetLastError(kErrorLinkToFile);  // deleting through it would take its target
        return false;
    }
    // A read-only file stays, as a plain delete leaves it (some systems would let it go).
    if (opened.attributes == INVALID_FILE_ATTRIBUTES || (opened.attributes & FILE_ATTRIBUTE_READONLY)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return markForDeletion(file.get());
}

bool HeldFolder::isOwnFile(std::wstring_view name) {
    std::optional<FileFacts> listed = entry(name);
    if (!listed || (listed->attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    FileHandle file = openEntry(name, FILE_READ_ATTRIBUTES, FILE_NON_DIRECTORY_FILE | kOpenLinkItself);
    if (!file) return false;
    OpenEntryFacts opened = factsOfHandle(file.get());
    if (opened.index == 0 || (listed->index != 0 && opened.index != listed->index)) return false;
    if (!isEntryItself(opened, entryPathIn(path_, name))) {
        SetLastError(kErrorLinkToFile);
        return false;
    }
    return true;
}

bool HeldFolder::removeLink(std::wstring_view name) {
    FileHandle link = openEntry(name, DELETE, kOpenLinkItself);
    if (!link) return false;
    // Only a handle that is the link itself may be marked: one that reached the target would
    // remove the target (an empty folder) and leave the link.
    DWORD attributes = attributesOfHandle(link.get());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return false;
    }
    return markForDeletion(link.get());
}

bool HeldFolder::hasCaseTwin(std::wstring_view name) {
    if (!foldedCounts_) {
        const auto* listed = entries();
        if (!listed) return true;  // unknown: take no chance
        foldedCounts_.emplace();
        for (const auto& entry : *listed) ++(*foldedCounts_)[foldedName(entry.first)];
    }
    auto found = foldedCounts_->find(foldedName(name));
    return found != foldedCounts_->end() && found->second > 1;
}

bool HeldFolder::stillHolds(std::wstring_view name) {
    std::optional<FileFacts> listed = entry(name);
    // Some systems answer a name with another spelling of it: only the same entry counts.
    if (FileHandle found = openEntry(name, 0, kOpenLinkItself)) {
        return !listed || listed->index == 0 || indexOfHandle(found.get()) == listed->index;
    }
    DWORD error = GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND && error != ERROR_DELETE_PENDING;
}

bool HeldFolder::markForRemoval() { return markForDeletion(handle_.get()); }

}  // namespace fs
