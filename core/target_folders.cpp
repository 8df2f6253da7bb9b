#include "target_folders.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <vector>

#include "fs/find.h"
#include "fs/folders.h"
#include "fs/io.h"
#include "fs/names.h"
#include "paths.h"
#include "row_reason.h"
#include "user_texts.h"

namespace {

// Copies made beside their targets in a folder before the rest go through a folder of the
// copy's own: below this a folder's searches cost little.
constexpr unsigned kCopiesBesideTargets = 64;

// Why a folder could not be made, error being the system's word on the attempt.
std::string folderRefusal(const std::string& entry, DWORD error) {
    DWORD attributes = fs::attributesOf(entry);
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return fillIn(kReasonFileWhereFolder, {entry});
    }
    return fillIn(kReasonFolderNotMade, {entry, systemReason(error)});
}

}  // namespace

bool leftHoldsSpelling(const std::string& leftEntry, const std::string& name) {
    return fs::nameOnDisk(folderPart(leftEntry) + name) == name;
}

bool pathLeadsTo(const std::string& folder, HANDLE held, const std::string& rightRoot) {
    std::optional<ULONGLONG> index = held ? fs::indexOfHandle(held) : std::nullopt;
    bool root = folder.size() <= rightRoot.size();
    return index && (root || !fs::isLink(withoutTrailingBackslash(folder))) && fs::fileIndexOf(folder) == index;
}

TargetFolders::~TargetFolders() {
    std::wstring ours = fs::toWide(temporaryCopyName(GetCurrentProcessId(), 0)).value_or(std::wstring());
    ours = ours.substr(0, ours.find(L'-') + 1);  // this process's temporary copies
    for (auto& [folder, known] : known_) {
        if (!known.staging) continue;
        std::optional<std::wstring> name = fs::toWide(namePart(withoutTrailingBackslash(known.stagingPath)));
        HANDLE above = handleOf(folderPart(withoutTrailingBackslash(folder)));
        fs::removeOwnFolder(known.staging, name.value_or(std::wstring()), known.handle.get(), above, ours);
    }
}

bool TargetFolders::ensure(const std::string& folder, const std::string& leftRoot, const std::string& rightRoot,
                           std::string& why) {
    auto known = known_.find(folder);
    if (known != known_.end()) {
        why = known->second.why;
        return known->second.made;
    }
    bool made = false;
    FileHandle handle;
    std::string entry = withoutTrailingBackslash(folder);
    if (folder.size() <= rootPartLength(folder)) {
        made = folder.empty() || fs::isExistingFolder(folder);  // a drive or share: nothing to make
        if (!made) why = fillIn(kReasonDriveMissing, {folder});
    } else if (ensure(folderPart(entry), leftRoot, rightRoot, why)) {
        bool belowRoot = folder.size() > rightRoot.size() && folder.starts_with(rightRoot);
        // Making or respelling goes by path: only while that path leads into the held folder.
        if (belowRoot && !pathLeadsTo(folderPart(entry), handleOf(folderPart(entry)), rightRoot)) {
            why = fillIn(kReasonThroughLink, {entry});
        } else {
            made = belowRoot ? ensureSpelled(entry, leftRoot + entry.substr(rightRoot.size()), why)
                             : ensurePlain(entry, why);
        }
        if (made) {
            handle = hold(entry, belowRoot ? handleOf(folderPart(entry)) : nullptr);
            made = handle.valid();
            if (!made) why = fillIn(kReasonThroughLink, {entry});
        }
        // A folder the left reaches too through a link: writing into it changes the left.
        if (made && !shared_.empty() && shared_.holds(handle.get(), fs::indexOfHandle(handle.get()).value_or(0))) {
            made = false;
            why = fillIn(kReasonSharedTarget, {entry});
        }
    }
    if (made) why.clear();
    known_.emplace(folder, Known{made, why, std::move(handle)});
    return made;
}

HANDLE TargetFolders::handleOf(const std::string& folder) const {
    auto known = known_.find(folder);
    return known != known_.end() && known->second.handle ? known->second.handle.get() : nullptr;
}

TemporaryPlace TargetFolders::stagingOf(const std::string& folder) {
    auto known = known_.find(folder);
    if (known == known_.end() || !known->second.handle) return {};
    Known& at = known->second;
    if (at.copies < kCopiesBesideTargets) {
        ++at.copies;
        return {};
    }
    if (!at.stagingTried) {
        at.stagingTried = true;
        static std::atomic<unsigned> counter{0};
        for (int attempt = 0; attempt < 16 && !at.staging; ++attempt) {
            char name[48];
            wsprintfA(name, "~vlc%lx-s%x", GetCurrentProcessId(), counter++);
            at.staging = fs::createNewFolderIn(at.handle.get(), fs::toWide(name).value_or(std::wstring()),
                                               fs::kFolderHoldAccess | FILE_ADD_FILE | DELETE);
            if (at.staging) at.stagingPath = withTrailingBackslash(folder + name);
            DWORD error = GetLastError();
            if (!at.staging && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
        }
    }
    return at.staging ? TemporaryPlace{at.staging.get(), at.stagingPath} : TemporaryPlace{};
}

// Opens the folder: through its parent's handle below the right root (the root and above
// as their texts lead), and takes it only when its path is no link and leads to the very
// folder opened, at a moment after the open.
FileHandle TargetFolders::hold(const std::string& entry, HANDLE parent) {
    FileHandle handle;
    if (parent) {
        std::optional<std::wstring> name = fs::toWide(namePart(entry));
        if (name) handle = fs::openIn(parent, *name, fs::kFolderHoldAccess, FILE_DIRECTORY_FILE);
    } else {
        handle = fs::openFolderToHold(entry);
    }
    if (!handle || !parent) return handle;
    return pathLeadsTo(entry, handle.get(), {}) ? std::move(handle) : FileHandle();
}

bool TargetFolders::ensurePlain(const std::string& entry, std::string& why) {
    if (fs::isExistingFolder(entry)) return true;
    if (fs::createFolder(entry) && fs::isExistingFolder(entry)) return true;
    why = folderRefusal(entry, GetLastError());
    return false;
}

// A folder below the right root, spelled as the left spells it: one standing under
// another spelling of the same name takes the left's, unless it is the counterpart of a
// left folder of that spelling or another folder answers too. A link is never a folder
// of the tree here: what lies behind it is outside the root.
bool TargetFolders::ensureSpelled(const std::string& entry, const std::string& leftEntry, std::string& why) {
    std::vector<std::string> answering = fs::namesAnswering(entry);
    std::string name = namePart(entry);
    bool made = false;
    if (answering.empty()) {
        // No entry has the name in any spelling: one that answers all the same (a short
        // name of a long one) is another entry's, so the folder must be made here.
        if (!fs::createFolder(entry)) {
            why = folderRefusal(entry, GetLastError());
        } else if (!(made = fs::nameOnDisk(entry) == name)) {
            why = fillIn(kReasonSpellingHeld, {entry});
        }
    } else if (std::find(answering.begin(), answering.end(), name) != answering.end()) {
        made = ensurePlain(entry, why);
    } else if (answering.size() > 1 || answering.front().empty() || leftHoldsSpelling(leftEntry, answering.front())) {
        // Those are other entries' counterparts; this one must stand beside them, if it can.
        made = fs::createFolder(entry) && fs::nameOnDisk(entry) == name;
        if (!made) why = fillIn(kReasonSpellingHeld, {entry});
    } else {
        std::string other = folderPart(entry) + answering.front();
        if (!fs::isExistingFolder(other)) {
            why = fillIn(kReasonFileWhereFolder, {other});
        } else if (fs::isLink(other)) {
            why = fillIn(kReasonThroughLink, {other});
        } else if (!(made = respell(other, entry) && fs::isExistingFolder(entry))) {
            why = fillIn(kReasonNotRespelled, {other, lastErrorReason()});
        }
    }
    return made;  // hold() then takes it only when it is no link
}
