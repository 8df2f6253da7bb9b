#pragma once
// A file copied over another the way the copy pass does it: to a temporary name beside the
// target, flushed, then renamed over it in one step.
#include <optional>
#include <string>

#include "safe_copy.h"

inline bool copyOver(const std::string& source, const std::string& target) {
    std::optional<TemporaryCopy> copy = copyToTemporary(source, target);
    return copy && commitTemporary(*copy, target);
}
