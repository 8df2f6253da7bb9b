#include "fresh_facts.h"

#include <string_view>
#include <unordered_map>

TreeScan factsAfresh(const std::vector<std::string>& paths, std::string root, const std::atomic<bool>* stop) {
    std::unordered_map<std::string_view, std::uint32_t> indexOf;
    indexOf.reserve(paths.size());
    for (std::uint32_t i = 0; i < paths.size(); ++i) indexOf.try_emplace(paths[i], i);

    TreeScan scan;
    FileFacts gone;
    gone.attributes = FILE_ATTRIBUTE_DIRECTORY;
    scan.facts.assign(paths.size(), gone);
    std::string key;
    walkTree(
        root, scan,
        [&](const std::string& folder, const std::string& name, const FileFacts& facts) {
            key.assign(folder).append(name);
            auto it = indexOf.find(key);
            if (it != indexOf.end()) scan.facts[it->second] = facts;
        },
        stop);
    return scan;
}
