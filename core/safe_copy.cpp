#include "safe_copy.h"

#include <vector>

#include "fs/find.h"
#include "fs/io.h"
#include "fs/names.h"
#include "paths.h"
#include "row_reason.h"
#include "user_texts.h"
#include "volume_kind.h"
#include "win_handles.h"

namespace {

constexpr DWORD kBlock = 1 << 20;
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

bool sameFile(const fs::NativePath& a, const fs::NativePath& b) {
    // Two different indexes are two files; only equal ones need the volumes compared too.
    std::optional<ULONGLONG> i = fs::fileIndexOf(a), j = fs::fileIndexOf(b);
    if (i && j && *i != *j) return false;
    std::optional<fs::FileIdentity> x = fs::identityOf(a), y = fs::identityOf(b);
    return x && y && *x == *y;
}

// A file made for this copy alone: created exclusively, under a name no entry has, in the
// place given, else in the held folder when there is one.
FileHandle createTemporaryBeside(const std::string& target, HANDLE folder, std::string& name,
                                 const TemporaryPlace* place) {
    static std::atomic<unsigned> counter{0};
    if (place && place->folder) folder = place->folder;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix = temporaryCopyName(GetCurrentProcessId(), counter++);
        name = (place && place->folder ? place->path : folderPart(target)) + suffix;
        FileHandle file =
            folder ? fs::createNewFileIn(folder, fs::toWide(suffix).value_or(std::wstring()), GENERIC_WRITE | DELETE)
                   : fs::createNewFileExactly(name, GENERIC_WRITE | DELETE);
        if (file) return file;
        DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    return FileHandle();
}

bool copyContent(HANDLE from, HANDLE to, std::stop_token stop) {
    thread_local std::vector<char> buffer(kBlock);
    for (;;) {
        if (stop.stop_requested()) return false;
        DWORD got = 0;
        if (!fs::readSome(from, buffer.data(), kBlock, got)) return false;
        if (got == 0) return true;
        if (!fs::writeAll(to, buffer.data(), got)) return false;
    }
}

FILETIME fileTimeOf(const LARGE_INTEGER& time) { return {DWORD(time.LowPart), DWORD(time.HighPart)}; }

bool sameTime(const FILETIME& a, const FILETIME& b) {
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

std::atomic<TimeSetter> timeSetter{&fs::setFileTimes};

// The access time goes along: FAT through FUSE silently ignores a last-write time set alone.
bool setTimes(HANDLE file, const TemporaryCopy& copy) {
    return timeSetter.load()(file, nullptr, &copy.lastAccess, &copy.lastWrite);
}

// Some file systems (FAT under Wine) give a renamed file the present as its time: the final
// file gets the source's time back. What the volume then holds tells whether it keeps times
// to two seconds, which Wine does not say of a FAT mount.
void keepSourceTime(const TemporaryCopy& copy) {
    std::optional<FILETIME> now = fs::lastWriteOf(copy.file.get());
    if (now && sameTime(*now, copy.lastWrite)) return;
    setTimes(copy.file.get(), copy);
    std::optional<FILETIME> stored = fs::lastWriteOf(copy.file.get());
    if (stored && !sameTime(*stored, copy.lastWrite)) noteStoredTime(copy.file.get(), copy.lastWrite, *stored);
}

// The source's attributes, set where the copy lacks them: some volumes (FAT through FUSE)
// refuse every change of attributes, and a new file already carries the archive mark.
bool keepSourceAttributes(const TemporaryCopy& copy) {
    std::optional<FILE_BASIC_INFO> basic = fs::basicInfoOf(copy.file.get());
    if (!basic) return false;
    if ((basic->FileAttributes & kKeptAttributes) == copy.attributes) return true;
    FILE_BASIC_INFO change{};  // times left as they are
    change.FileAttributes = (basic->FileAttributes & ~kKeptAttributes) | copy.attributes;
    if (change.FileAttributes == 0) change.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    return fs::setBasicInfo(copy.file.get(), change);
}

// A target of these attributes is never replaced: checked here because some systems (Wine as
// root) would replace a read-only file.
std::string attributeRefusal(DWORD attributes) {
    if (attributes == INVALID_FILE_ATTRIBUTES) return {};
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return kReasonTargetIsFolder;
    if (attributes & FILE_ATTRIBUTE_READONLY) return kReasonTargetReadOnly;
    return {};
}

void tell(std::string* why, std::string text) {
    if (why) *why = std::move(text);
}

}  // namespace

TimeSetter replaceTimeSetter(TimeSetter setter) { return timeSetter.exchange(setter); }

std::string replaceRefusal(const fs::NativePath& source, const fs::NativePath& target) {
    DWORD attributes = fs::attributesOf(target);
    if (attributes == INVALID_FILE_ATTRIBUTES) return {};
    std::string refusal = attributeRefusal(attributes);
    if (refusal.empty() && sameFile(source, target)) refusal = kReasonTargetIsSource.str();
    return refusal;
}

void dropTemporary(TemporaryCopy& copy) {
    if (copy.file) {
        // Through its own handle: its name may lead elsewhere by now.
        FILE_BASIC_INFO plain{};
        plain.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        fs::setBasicInfo(copy.file.get(), plain);
        if (copy.madeIn) {
            // Never by path: the folder's path may lead elsewhere (a link put in its place).
            std::optional<std::wstring> name = fs::toWide(namePart(copy.path));
            if (name) fs::deleteOpenFileIn(copy.file, copy.madeIn, copy.madeInParent, *name);
            copy.file.reset();
            return;
        }
        if (fs::markForDeletion(copy.file.get())) {
            copy.file.reset();
            return;
        }
        copy.file.reset();
    }
    fs::setAttributes(copy.path, FILE_ATTRIBUTE_NORMAL);
    fs::deleteFile(copy.path);
}

std::optional<TemporaryCopy> copyToTemporary(const fs::NativePath& source, const std::string& target,
                                             std::stop_token stop, TargetKnown known, HANDLE targetFolder,
                                             std::string* why, HANDLE targetParent, const TemporaryPlace* place) {
    // Looking up a name that does not exist reads its whole folder under Wine.
    if (known == TargetKnown::maybe) {
        std::string refusal = replaceRefusal(source, target);
        if (!refusal.empty()) {
            tell(why, std::move(refusal));
            return std::nullopt;
        }
    }
    FileHandle from = fs::openForReading(source);
    // The basic facts alone: the full record also asks for the volume's serial number, which
    // Wine fetches from another process for every file.
    std::optional<FILE_BASIC_INFO> basic = from ? fs::basicInfoOf(from.get()) : std::nullopt;
    if (!basic) {
        tell(why, fillIn(kReasonSourceUnreadable, {lastErrorReason()}));
        return std::nullopt;
    }
    const FILE_BASIC_INFO& info = *basic;
    if (info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        tell(why, kReasonBecameFolder);
        return std::nullopt;
    }

    TemporaryCopy copy{{},
                       {},
                       fileTimeOf(info.LastWriteTime),
                       fileTimeOf(info.LastAccessTime),
                       info.FileAttributes & kKeptAttributes,
                       targetFolder};
    copy.file = createTemporaryBeside(target, targetFolder, copy.path, place);
    if (place && place->folder) {
        // Made in the copy's own folder, which lies in the target's.
        copy.madeIn = place->folder;
        copy.madeInParent = targetFolder;
    } else {
        copy.madeIn = targetFolder;
        copy.madeInParent = targetParent;
    }
    if (!copy.file) {
        tell(why, fillIn(kReasonTemporaryNotMade, {lastErrorReason()}));
        return std::nullopt;
    }
    // The new content reaches the disk before it may take the target's name, so that even a
    // power cut leaves the old file or the whole new one.
    bool written = copyContent(from.get(), copy.file.get(), stop) && setTimes(copy.file.get(), copy) &&
                   fs::flushToDisk(copy.file.get()) && keepSourceAttributes(copy);
    if (!written) {
        bool stopped = stop.stop_requested();
        tell(why, stopped ? kReasonCopyStopped.str() : fillIn(kReasonCopyFailed, {lastErrorReason()}));
        dropTemporary(copy);
        return std::nullopt;
    }
    return copy;
}

bool commitTemporary(TemporaryCopy& copy, const std::string& target, bool replace, std::string* why) {
    std::optional<std::wstring> name = copy.folder ? fs::toWide(namePart(target)) : std::optional<std::wstring>();
    if (copy.folder && !name) {
        dropTemporary(copy);
        return false;
    }
    // Without replace the rename itself refuses any entry standing there.
    DWORD attributes = !replace      ? INVALID_FILE_ATTRIBUTES
                       : copy.folder ? fs::attributesIn(copy.folder, *name)
                                     : fs::attributesOf(target);
    std::string refusal = attributeRefusal(attributes);
    if (!refusal.empty()) {
        tell(why, std::move(refusal));
        dropTemporary(copy);  // the target became one that may not be replaced
        return false;
    }
    bool renamed = copy.folder ? fs::renameOpenFileIn(copy.file.get(), copy.folder, *name, replace)
                               : fs::renameOpenFile(copy.file.get(), target, replace);
    if (!renamed) {
        DWORD error = GetLastError();
        bool arrived = !replace && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS);
        tell(why, arrived ? kReasonEntryArrived.str() : fillIn(kReasonNotPlaced, {systemReason(error)}));
        dropTemporary(copy);
        return false;
    }
    keepSourceTime(copy);
    copy.file.reset();
    copy.path = target;
    return true;
}

std::string temporaryCopyName(DWORD processId, unsigned count) {
    char name[48];
    wsprintfA(name, "~vlc%lx-%x.tmp", processId, count);
    return name;
}

bool respell(const std::string& from, const std::string& to) {
    static std::atomic<unsigned> counter{0};
    char suffix[48];
    wsprintfA(suffix, "~vlc%lx-r%x", GetCurrentProcessId(), counter++);
    // A name no entry has: one left behind by an earlier run cut off midway is passed over.
    std::string between;
    for (int attempt = 0;; ++attempt) {
        between = folderPart(from) + suffix;
        if (fs::moveEntry(from, between, false)) break;
        DWORD error = GetLastError();
        if (attempt >= 64 || (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)) return false;
        wsprintfA(suffix, "~vlc%lx-r%x", GetCurrentProcessId(), counter++);
    }
    if (fs::moveEntry(between, to, false)) return fs::nameOnDisk(to) == namePart(to);
    fs::moveEntry(between, from, false);  // back where it was
    return false;
}
