#include "safe_copy.h"

#include <vector>

#include "file_system.h"
#include "paths.h"
#include "win_handles.h"

namespace {

constexpr DWORD kBlock = 1 << 20;
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

bool sameFile(const std::string& a, const std::string& b) {
    std::optional<FileIdentity> x = identityOf(a), y = identityOf(b);
    return x && y && *x == *y;
}

bool mayReplace(const std::string& source, const std::string& target) {
    DWORD attributes = attributesOf(target);
    if (attributes == INVALID_FILE_ATTRIBUTES) return true;
    // Checked here because some systems (Wine as root) would replace a read-only file.
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) return false;
    return !sameFile(source, target);
}

// A file made for this copy alone: created exclusively, under a name no entry has.
FileHandle createTemporaryBeside(const std::string& target, std::string& name) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[48];
        wsprintfA(suffix, "~vlc%lx-%x.tmp", GetCurrentProcessId(), counter++);
        name = folderPart(target) + suffix;
        FileHandle file = openFile(name, GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN);
        if (file) return file;
        DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    return FileHandle();
}

bool copyContent(HANDLE from, HANDLE to, const std::atomic<bool>* stop) {
    thread_local std::vector<char> buffer(kBlock);
    for (;;) {
        if (stop && stop->load(std::memory_order_relaxed)) return false;
        DWORD got = 0;
        if (!ReadFile(from, buffer.data(), kBlock, &got, nullptr)) return false;
        if (got == 0) return true;
        DWORD put = 0;
        if (!WriteFile(to, buffer.data(), got, &put, nullptr) || put != got) return false;
    }
}

bool sameTime(const FILETIME& a, const FILETIME& b) {
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// The access time goes along: FAT through FUSE silently ignores a last-write time set alone.
bool setTimes(HANDLE file, const TemporaryCopy& copy) {
    return SetFileTime(file, nullptr, &copy.lastAccess, &copy.lastWrite);
}

// Some file systems (FAT under Wine) give a renamed file the present as its time: the final
// file gets the source's time back, a read-only one with its mark lifted for the moment.
void keepSourceTime(const std::string& target, const TemporaryCopy& copy) {
    std::optional<FileFacts> facts = lookUpFacts(target);
    if (!facts || sameTime(facts->lastWrite, copy.lastWrite)) return;
    bool readOnly = facts->attributes & FILE_ATTRIBUTE_READONLY;
    if (readOnly) setAttributes(target, facts->attributes & ~FILE_ATTRIBUTE_READONLY);
    {
        FileHandle file = openFile(target, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   OPEN_EXISTING, 0);
        if (file) setTimes(file.get(), copy);
    }
    if (readOnly) setAttributes(target, facts->attributes);
}

}  // namespace

void removeTemporary(const std::string& temporary) {
    setAttributes(temporary, FILE_ATTRIBUTE_NORMAL);
    deleteFile(temporary);
}

std::optional<TemporaryCopy> copyToTemporary(const std::string& source, const std::string& target,
                                             const std::atomic<bool>* stop) {
    if (!mayReplace(source, target)) return std::nullopt;
    FileHandle from = openFile(source, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN);
    BY_HANDLE_FILE_INFORMATION info;
    if (!from || !GetFileInformationByHandle(from.get(), &info)) return std::nullopt;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;

    TemporaryCopy copy{{}, info.ftLastWriteTime, info.ftLastAccessTime};
    FileHandle to = createTemporaryBeside(target, copy.path);
    if (!to) return std::nullopt;
    // The new content reaches the disk before it may take the target's name, so that even a
    // power cut leaves the old file or the whole new one.
    bool written = copyContent(from.get(), to.get(), stop) && setTimes(to.get(), copy) && FlushFileBuffers(to.get());
    to.reset();
    // Set only where the new file lacks them: some volumes (FAT through FUSE) refuse every
    // change of attributes, and a new file already carries the archive mark.
    DWORD wanted = info.dwFileAttributes & kKeptAttributes;
    if (written && wanted != 0 && (attributesOf(copy.path) & kKeptAttributes) != wanted) {
        written = setAttributes(copy.path, wanted);
    }
    if (!written) {
        removeTemporary(copy.path);
        return std::nullopt;
    }
    return copy;
}

bool commitTemporary(const TemporaryCopy& copy, const std::string& target, bool replace) {
    DWORD attributes = attributesOf(target);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
        removeTemporary(copy.path);  // the target became one that may not be replaced
        return false;
    }
    if (!moveEntry(copy.path, target, replace)) {
        removeTemporary(copy.path);
        return false;
    }
    keepSourceTime(target, copy);
    return true;
}

bool respell(const std::string& from, const std::string& to) {
    static std::atomic<unsigned> counter{0};
    char suffix[48];
    wsprintfA(suffix, "~vlc%lx-r%x", GetCurrentProcessId(), counter++);
    std::string between = folderPart(from) + suffix;
    if (!moveEntry(from, between, false)) return false;
    if (moveEntry(between, to, false)) return nameOnDisk(to) == namePart(to);
    moveEntry(between, from, false);  // back where it was
    return false;
}

bool replaceWithCopy(const std::string& source, const std::string& target) {
    std::optional<TemporaryCopy> copy = copyToTemporary(source, target);
    return copy && commitTemporary(*copy, target);
}
