/*
 * Stores each file a walk reports at its index among the cached paths, where every path starts
 * with gone facts. The next expected index is tried first, and a map from path text to index is
 * built only on the first miss.
 */
#include "fresh_facts.h"
#include "fs/find.h"

namespace {

// Compares without building a joined text; nothing is put between folder and name, so "C:\a\" and
// "b.txt" match "C:\a\b.txt".
bool isPathOf(const std::string& path, const std::string& folder, const std::string& name) {
    return path.size() == folder.size() + name.size() && path.compare(0, folder.size(), folder) == 0 &&
           path.compare(folder.size(), name.size(), name) == 0;
}

fs::FileFacts goneFacts() {
    fs::FileFacts gone;
    gone.attributes = FILE_ATTRIBUTE_DIRECTORY;
    return gone;
}

}  // namespace

FreshFacts::FreshFacts(const std::vector<std::string>& paths) : paths_(paths), facts_(paths.size(), goneFacts()) {}

FileVisitor FreshFacts::visitor() {
    return [this](const std::string& folder, const std::string& name, const fs::FileFacts& facts) {
        met(folder, name, facts);
    };
}

void FreshFacts::met(const std::string& folder, const std::string& name, const fs::FileFacts& facts) {
    if (next_ < paths_.size() && isPathOf(paths_[next_], folder, name)) {
        facts_[next_++] = facts;
        return;
    }
    if (indexOf_.empty()) {
        indexOf_.reserve(paths_.size());
        // Keys view the caller's texts, which must outlive this object; for a repeated path
        // try_emplace keeps the first index.
        for (std::uint32_t i = 0; i < paths_.size(); ++i) indexOf_.try_emplace(paths_[i], i);
    }
    key_.assign(folder).append(name);
    auto it = indexOf_.find(key_);
    if (it == indexOf_.end()) return;
    facts_[it->second] = facts;
    // Resuming after the hit lets a walk that departs from cached order once return to the cheap
    // check.
    next_ = it->second + 1;
}
