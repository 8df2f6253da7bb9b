/*
 * Gathers the identities of the folders both scans found shared into one sorted list without
 * duplicates. It then tells whether an open folder is one of them by its file index, and reads
 * that folder's volume serial at most once.
 */
#include "shared_folders.h"

#include <algorithm>

SharedFolders::SharedFolders(const TreeScan& left, const TreeScan& right) {
    for (const TreeScan* scan : {&left, &right}) {
        for (const SharedFolder& shared : scan->shared) identities_.push_back(shared.identity);
    }
    std::sort(identities_.begin(), identities_.end());
    identities_.erase(std::unique(identities_.begin(), identities_.end()), identities_.end());
}

bool SharedFolders::holds(HANDLE folder, ULONGLONG index) const {
    // An index of 0 never matches. Callers pass 0 when a folder's index cannot be read, so that
    // folder is not taken for shared.
    if (index == 0) return false;
    std::optional<DWORD> volume;
    for (const fs::FileIdentity& identity : identities_) {
        if (identity.index != index) continue;
        if (!volume) volume = fs::volumeSerialOf(folder);
        // A volume that cannot be told: the folder is taken for the shared one.
        if (!volume || *volume == identity.volume) return true;
    }
    return false;
}
