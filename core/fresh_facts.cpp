#include "fresh_facts.h"

#include <string_view>
#include <unordered_map>

std::vector<FileFacts> factsAfresh(const std::vector<std::string>& paths, std::string root,
                                   std::vector<std::string>& folders) {
    std::unordered_map<std::string_view, std::uint32_t> indexOf;
    indexOf.reserve(paths.size());
    for (std::uint32_t i = 0; i < paths.size(); ++i) indexOf.try_emplace(paths[i], i);

    std::vector<FileFacts> facts(paths.size());
    std::vector<bool> seen(paths.size());
    std::string key;
    walkTreeFiles(root, folders, [&](const std::string& folder, const WIN32_FIND_DATAA& file) {
        key.assign(folder).append(file.cFileName);
        auto it = indexOf.find(key);
        if (it == indexOf.end()) return;
        facts[it->second] = factsOf(file);
        seen[it->second] = true;
    });

    // Not met by the walk: gone, renamed in case only, or out of reach; ask for each by name.
    for (std::uint32_t i = 0; i < paths.size(); ++i) {
        if (seen[i]) continue;
        std::optional<FileFacts> looked = lookUpFacts(paths[i]);
        if (looked) {
            facts[i] = *looked;
        } else {
            facts[i].attributes = FILE_ATTRIBUTE_DIRECTORY;
        }
    }
    return facts;
}
