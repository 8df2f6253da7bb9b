#include "path_cache.h"

void PathCache::clear() {
    std::vector<std::string>().swap(files);
    root.clear();
}

void PathCache::fill(std::string& rootText, std::vector<FileFacts>* facts, std::vector<std::string>* folders) {
    scanTree(rootText, files, facts, folders);
    root = rootText;
}
