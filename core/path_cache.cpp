#include "path_cache.h"

void PathCache::clear() {
    std::vector<std::string>().swap(files);
    root.clear();
}

TreeScan PathCache::fill(std::string& rootText, std::stop_token stop) {
    TreeScan scan = scanTree(rootText, stop);
    if (scan.stopped) {
        clear();  // never keep half a tree
        return scan;
    }
    files = std::move(scan.files);
    root = rootText;
    return scan;
}
