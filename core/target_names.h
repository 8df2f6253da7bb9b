#pragma once
// What stands in the target folders of a copy, by name: the spellings answering each target's
// name, and the turns rows take whose targets name one entry.
#include <windows.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "slim_lock.h"

// The names standing in each target folder, by the key the file system compares names by,
// each folder listed once when first needed and kept current with what the pass puts there.
// A name that answers but cannot be written in the code page is kept as an empty text.
// Safe to share between threads.
class TargetNames {
public:
    // The name on disk answering to the target's name: the target's own when it stands
    // there, else the one other spelling; an empty text when several others (or a name the
    // code page cannot write) answer. Nothing when none does.
    std::optional<std::string> answering(const std::string& target, HANDLE folder);

    // The target now stands under its own name, in place of the spelling it replaced, if any.
    void placed(const std::string& target, const std::optional<std::string>& replaced, HANDLE folder);

private:
    using Names = std::unordered_map<std::wstring, std::vector<std::string>>;

    Names& namesIn(const std::string& folder, HANDLE handle);

    SlimLock guard_;
    std::unordered_map<std::string, Names> folders_;
};

// Rows whose targets differ only in case name one entry where names ignore case: such rows
// take turns from looking at the target to putting the copy in place.
class TargetLocks {
public:
    SlimLock& of(const std::string& target);

private:
    static constexpr std::size_t kStripes = 64;
    SlimLock locks_[kStripes];
};
