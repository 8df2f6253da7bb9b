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

// What an open entry is, in one call: its attributes, its number and the last name of the
// path the system has for it. Where a link to a file opens as the file (Wine), that name is
// the file's, not the link's.
struct OpenEntryFacts {
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    ULONGLONG index = 0;
    std::wstring lastName;
    bool named = false;  // the system gave the name
};

OpenEntryFacts factsOfHandle(HANDLE entry) {
    OpenEntryFacts facts;
    thread_local std::vector<ULONGLONG> buffer(4096);  // 32 KiB, 8-byte aligned
    IO_STATUS_BLOCK io{};
    auto* all = reinterpret_cast<FILE_ALL_INFORMATION*>(buffer.data());
    NTSTATUS status = NtQueryInformationFile(entry, &io, all, ULONG(buffer.size() * sizeof(ULONGLONG)), FileAllInformation);
    if (status < 0 && status != NTSTATUS(0x80000005)) {  // a name too long still leaves the rest filled
        facts.attributes = attributesOfHandle(entry);
        facts.index = indexOfHandle(entry).value_or(0);
        return facts;
    }
    facts.attributes = all->BasicInformation.FileAttributes;
    facts.index = ULONGLONG(all->InternalInformation.IndexNumber.QuadPart);
    if (status >= 0) {
        std::wstring_view path(all->NameInformation.FileName, all->NameInformation.FileNameLength / sizeof(wchar_t));
        std::size_t slash = path.rfind(L'\\');
        facts.lastName = path.substr(slash == std::wstring_view::npos ? 0 : slash + 1);
        facts.named = true;
    }
    return facts;
}

// Whether the open entry is the one named, not what a link of that name leads to. The name
// the system gives back may drop dots and spaces ending a name, and its case.
bool isEntryItself(const OpenEntryFacts& facts, std::wstring_view name) {
    if (!facts.named) return true;  // the system cannot say: the other checks stand alone
    auto key = [](std::wstring_view text) {
        while (!text.empty() && (text.back() == L'.' || text.back() == L' ')) text.remove_suffix(1);
        return foldedName(text);
    };
    return key(facts.lastName) == key(name);
}

}  // namespace

std::optional<HeldFolder> HeldFolder::open(const NativePath& folder, bool forDelete) {
    FileHandle handle = openFolderToHold(folder, forDelete);
    if (!handle) return std::nullopt;
    DWORD attributes = attributesOfHandle(handle.get());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
    std::optional<ULONGLONG> index = indexOfHandle(handle.get());
    if (!index) return std::nullopt;
    return HeldFolder(std::move(handle), *index);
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
    if (!listed || !(listed->attributes & FILE_ATTRIBUTE_DIRECTORY) || (listed->attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        return std::nullopt;
    }
    FileHandle sub = openEntry(name, kFolderHoldAccess | (forDelete ? DELETE : 0), FILE_DIRECTORY_FILE | kOpenLinkItself);
    if (!sub) return std::nullopt;
    // A link put in its place since the listing: the handle is the link (Windows) or leads to
    // another folder (Wine); either way it is not the folder listed.
    OpenEntryFacts opened = factsOfHandle(sub.get());
    if (opened.attributes == INVALID_FILE_ATTRIBUTES || (opened.attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        return std::nullopt;
    }
    if (opened.index == 0 || (listed->index != 0 && opened.index != listed->index)) return std::nullopt;
    return HeldFolder(std::move(sub), opened.index);
}

bool HeldFolder::deleteFile(std::wstring_view name) {
    std::optional<FileFacts> listed = entry(name);
    if (!listed || (listed->attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    FileHandle file = openEntry(name, DELETE, FILE_NON_DIRECTORY_FILE | kOpenLinkItself);
    if (!file) return false;
    OpenEntryFacts opened = factsOfHandle(file.get());
    if (opened.index == 0 || (listed->index != 0 && opened.index != listed->index)) return false;
    if (!isEntryItself(opened, name)) {
        SetLastError(ERROR_NOT_SUPPORTED);  // a link: deleting through it would take its target
        return false;
    }
    // A read-only file stays, as a plain delete leaves it (some systems would let it go).
    if (opened.attributes == INVALID_FILE_ATTRIBUTES || (opened.attributes & FILE_ATTRIBUTE_READONLY)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return markForDeletion(file.get());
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
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND &&
           error != ERROR_DELETE_PENDING;
}

bool HeldFolder::markForRemoval() { return markForDeletion(handle_.get()); }

}  // namespace fs
