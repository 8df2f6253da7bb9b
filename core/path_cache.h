#pragma once
// The per-side caches of scanned file paths, and the digest switch, shared by the passes.
#include <atomic>
#include <optional>
#include <string>
#include <stop_token>
#include <vector>

#include "fs/find.h"
#include "scan.h"
#include "shared_folders.h"

struct PathCache {
    std::vector<std::string> files;
    std::string root;  // the folder text the files were scanned from, ending with "\"

    bool empty() const { return files.empty(); }
    void clear();
    // Replaces the content by a scan of rootText (which the scan leaves ending with "\") and
    // hands back the rest of what the scan found; the files themselves move into the cache. A
    // scan told to stop leaves the cache empty.
    TreeScan fill(std::string& rootText, std::stop_token stop = {});
};

// Two root folders found to share no folder by walking both trees, so that a later pass over
// the same two need not walk them again; and the folders both trees reach through links,
// which the passes leave alone.
struct RootsApart {
    fs::FileIdentity left, right;
    SharedFolders shared;
};

struct FolderCaches {
    PathCache leftFiles;
    PathCache rightFiles;
    std::optional<RootsApart> rootsApart;  // written by the passes, one at a time
    std::atomic<int> md5Mode{0};           // 1 on, 0 off; written by the window thread only

    void clear() {
        leftFiles.clear();
        rightFiles.clear();
    }
};
