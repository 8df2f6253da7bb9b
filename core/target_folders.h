#pragma once
// The folders a copy's targets need below the right root, each held open for the pass, and
// the copy's own folders for its temporary copies, removed when the pass ends.
#include <windows.h>

#include <string>
#include <unordered_map>

#include "safe_copy.h"
#include "shared_folders.h"
#include "win_handles.h"

// Whether the folder holding leftEntry has an entry spelled exactly name of its own: then an
// entry of that spelling on the right is that entry's counterpart, not this one's.
bool leftHoldsSpelling(const std::string& leftEntry, const std::string& name);

// Whether the folder's path (with or without its final "\") still leads to the folder held
// open: a link put in its place, or in the place of a folder above it, would carry a step
// taken by path outside the tree. The right root itself may be a link or a mount point: the
// user named it so.
bool pathLeadsTo(const std::string& folder, HANDLE held, const std::string& rightRoot);

// Makes the folders a target needs, component by component, each spelled below the right
// root as the left spells it, and holds each open: files go into a folder through its handle,
// so that a folder swapped for a link during the pass is never written through. Remembers
// what it made or found during the pass. Not shared between threads without a lock.
class TargetFolders {
public:
    explicit TargetFolders(SharedFolders shared) : shared_(std::move(shared)) {}
    TargetFolders(const TargetFolders&) = delete;
    TargetFolders& operator=(const TargetFolders&) = delete;

    // The copy's own folders go with the pass; one still holding a copy that could not be
    // removed stays, and with it that copy.
    ~TargetFolders();

    // folder ends with "\"; leftRoot and rightRoot as the row was planned with. why tells
    // the reason when the folder cannot be had.
    bool ensure(const std::string& folder, const std::string& leftRoot, const std::string& rightRoot, std::string& why);

    // The folder held open, once ensure has made or found it; null otherwise.
    HANDLE handleOf(const std::string& folder) const;

    // A folder of the copy's own inside the held folder, made through its handle once many
    // copies go there, where the folder's further temporary copies are made. Under Wine
    // every create of a new name reads its whole folder, and a create through a folder's
    // handle holds a lock of the process meanwhile: in a folder of thousands of entries the
    // copies would wait on each other's searches, while this one holds a few. The first
    // copies into a folder, while its searches cost little, are made beside their targets,
    // so that a tree of small folders gets no such folder. Nothing where it cannot be made
    // (the copies are then made beside their targets too).
    TemporaryPlace stagingOf(const std::string& folder);

private:
    struct Known {
        bool made;
        std::string why;
        FileHandle handle;
        FileHandle staging = FileHandle();
        std::string stagingPath = {};
        bool stagingTried = false;
        unsigned copies = 0;  // made beside their targets so far
    };

    static FileHandle hold(const std::string& entry, HANDLE parent);
    static bool ensurePlain(const std::string& entry, std::string& why);
    static bool ensureSpelled(const std::string& entry, const std::string& leftEntry, std::string& why);

    SharedFolders shared_;
    std::unordered_map<std::string, Known> known_;
};
