#pragma once
// Folders both trees reach: a folder link in one tree to a folder of the other, or links in
// both to one folder outside them. A pass never writes into such a folder: a delete on one
// side, or a copy into the right, would change what the other side holds.
#include <windows.h>

#include <vector>

#include "fs/find.h"
#include "scan.h"

class SharedFolders {
public:
    SharedFolders() = default;
    // The folders the two walks of a comparison found reached by both.
    SharedFolders(const TreeScan& left, const TreeScan& right);

    bool empty() const { return identities_.empty(); }
    // Whether the open folder, numbered index, is one of them. Its volume is asked only when
    // the number is one of theirs.
    bool holds(HANDLE folder, ULONGLONG index) const;

private:
    std::vector<fs::FileIdentity> identities_;
};
