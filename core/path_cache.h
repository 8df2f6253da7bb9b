#pragma once
// The per-side caches of scanned file paths, and the digest switch, shared by the passes.
#include <atomic>
#include <string>
#include <vector>

#include "scan.h"

struct PathCache {
    std::vector<std::string> files;
    std::string root;  // the folder text the files were scanned from, ending with "\"

    bool empty() const { return files.empty(); }
    void clear();
    // Replaces the content by a scan of root (which the scan leaves ending with "\"). The
    // scan's facts and folders go to the caller when asked for (see scanTree).
    void fill(std::string& rootText, std::vector<FileFacts>* facts = nullptr, std::vector<std::string>* folders = nullptr);
};

struct FolderCaches {
    PathCache leftFiles;
    PathCache rightFiles;
    std::atomic<int> md5Mode{0};  // 1 on, 0 off; written by the window thread only

    void clear() {
        leftFiles.clear();
        rightFiles.clear();
    }
};
