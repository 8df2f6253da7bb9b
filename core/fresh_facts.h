#pragma once
// Fresh details of cached files, read by walking their tree once rather than by a lookup per
// file: a folder's enumeration costs about what a few single lookups cost.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fs/find.h"
#include "scan.h"

// Facts for each cached path (index for index) as a walk meets it now. A path the walk does
// not meet under exactly its own name is gone (deleted, renamed, or spelled otherwise now) and
// keeps the folder attribute, so that it is skipped like a folder.
class FreshFacts {
public:
    explicit FreshFacts(const std::vector<std::string>& paths);
    // What the walk calls for each file it meets.
    FileVisitor visitor();
    std::vector<fs::FileFacts> take() { return std::move(facts_); }

private:
    void met(const std::string& folder, const std::string& name, const fs::FileFacts& facts);

    const std::vector<std::string>& paths_;
    std::vector<fs::FileFacts> facts_;
    // An unchanged tree lists its files in the order they were cached: each is then found at
    // the next place. Only where the order departs is an index of all paths built.
    std::size_t next_ = 0;
    std::unordered_map<std::string_view, std::uint32_t> indexOf_;
    std::string key_;
};
