#pragma once
// A FAT volume for one test: an image file in a temporary tree, formatted and mounted with the
// host's fusefat at a folder of that tree, reached under Wine through Z:. Unmounted at the end;
// declare it after the tree that holds it.
#include <string>

#include "temp_tree.h"

class FatVolume {
public:
    explicit FatVolume(const TempTree& tree);
    ~FatVolume();
    FatVolume(const FatVolume&) = delete;
    FatVolume& operator=(const FatVolume&) = delete;

    bool mounted() const { return !root_.empty(); }
    // Why there is no volume, for a skipped test.
    const std::string& whyNot() const { return whyNot_; }
    // The volume's root folder as Z:\...\, ending with "\".
    const std::string& root() const { return root_; }

private:
    std::string unixFolder_;
    std::string root_;
    std::string whyNot_;
};
