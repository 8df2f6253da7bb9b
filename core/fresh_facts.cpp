#include "fresh_facts.h"

#include <string_view>
#include <unordered_map>

namespace {

bool isPathOf(const std::string& path, const std::string& folder, const std::string& name) {
    return path.size() == folder.size() + name.size() && path.compare(0, folder.size(), folder) == 0 &&
           path.compare(folder.size(), name.size(), name) == 0;
}

}  // namespace

TreeScan factsAfresh(const std::vector<std::string>& paths, std::string root, const std::atomic<bool>* stop) {
    TreeScan scan;
    FileFacts gone;
    gone.attributes = FILE_ATTRIBUTE_DIRECTORY;
    scan.facts.assign(paths.size(), gone);
    // An unchanged tree lists its files in the order they were cached: each is then found at
    // the next place. Only where the order departs is an index of all paths built.
    std::size_t next = 0;
    std::unordered_map<std::string_view, std::uint32_t> indexOf;
    std::string key;
    walkTree(
        root, scan,
        [&](const std::string& folder, const std::string& name, const FileFacts& facts) {
            if (next < paths.size() && isPathOf(paths[next], folder, name)) {
                scan.facts[next++] = facts;
                return;
            }
            if (indexOf.empty()) {
                indexOf.reserve(paths.size());
                for (std::uint32_t i = 0; i < paths.size(); ++i) indexOf.try_emplace(paths[i], i);
            }
            key.assign(folder).append(name);
            auto it = indexOf.find(key);
            if (it == indexOf.end()) return;
            scan.facts[it->second] = facts;
            next = it->second + 1;
        },
        stop);
    return scan;
}
