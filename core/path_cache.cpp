#include "path_cache.h"

void PathCache::clear() {
    std::vector<std::string>().swap(files);
    std::vector<FileFacts>().swap(facts);
    std::vector<std::string>().swap(folders);
    root.clear();
}

void PathCache::fill(std::string& rootText) {
    scanTree(rootText, files, &facts, &folders);
    root = rootText;
}
