/*
 * Caches, for each target folder, the spellings of each name under the file system's comparison
 * key. Each folder is listed on first use, through its held handle when one is given. Entries are
 * then updated only as the pass places targets, with a single lock guarding every access.
 * TargetLocks spreads targets over 64 locks by a hash of the same key, so targets that differ only
 * in case always get the same lock.
 */
#include "target_names.h"

#include <algorithm>
#include <functional>
#include <mutex>

#include "fs/find.h"
#include "fs/names.h"
#include "paths.h"

std::optional<std::string> TargetNames::answering(const std::string& target, HANDLE folder) {
    std::lock_guard lock(guard_);
    Names& names = namesIn(folderPart(target), folder);
    auto found = names.find(fs::nameKey(namePart(target)));
    if (found == names.end() || found->second.empty()) return std::nullopt;
    const std::vector<std::string>& spellings = found->second;
    std::string name = namePart(target);
    if (std::find(spellings.begin(), spellings.end(), name) != spellings.end()) return name;
    // Two or more other spellings give an empty text. So does a single spelling stored empty
    // because the code page cannot write it.
    return spellings.size() == 1 ? spellings.front() : std::string();
}

void TargetNames::placed(const std::string& target, const std::optional<std::string>& replaced, HANDLE folder) {
    std::lock_guard lock(guard_);
    std::string name = namePart(target);
    std::vector<std::string>& spellings = namesIn(folderPart(target), folder)[fs::nameKey(name)];
    if (replaced && !replaced->empty()) std::erase(spellings, *replaced);
    if (std::find(spellings.begin(), spellings.end(), name) == spellings.end()) spellings.push_back(name);
}

// Listed through the folder's handle where the pass holds one.
TargetNames::Names& TargetNames::namesIn(const std::string& folder, HANDLE handle) {
    auto [at, added] = folders_.try_emplace(folder);
    // A folder already listed is never listed again. Later changes reach it only through placed().
    if (!added) return at->second;
    auto take = [&](fs::FolderListing& listing) {
        std::string name;
        while (listing.next()) {
            // A name the code page cannot write is kept as an empty text, so it still counts among
            // the spellings answering its key.
            at->second[fs::foldedName(listing.wideName())].push_back(listing.ansiName(name) ? name : std::string());
        }
    };
    if (handle) {
        fs::FolderListing listing(handle);
        take(listing);
    } else {
        fs::FolderListing listing(folder);
        take(listing);
    }
    return at->second;
}

SlimLock& TargetLocks::of(const std::string& target) {
    std::wstring folded = fs::nameKey(target);
    // Different names may fall into the same stripe and then wait on each other as well.
    return locks_[std::hash<std::wstring>{}(folded) % kStripes];
}
