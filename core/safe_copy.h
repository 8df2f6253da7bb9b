#pragma once
// Copying a file over another so that the target is at every moment either its old content
// or the whole new one: the copy goes to a temporary name beside the target, reaches the
// disk, and then replaces the target in one step. It keeps the source's attributes and
// last-write time.
#include <optional>
#include <string>

// The first half: the source copied to a fresh temporary name in the target's folder.
// Nothing when the target may not be replaced (read-only, a folder, the source itself) or
// the copy fails; no partial temporary file is left then.
std::optional<std::string> copyToTemporary(const std::string& source, const std::string& target);

// The second half: the temporary copy flushed to disk and renamed over the target. On
// failure the temporary file is removed and the target left as it was.
bool commitTemporary(const std::string& temporary, const std::string& target);

// Drops a temporary copy that will not be used.
void removeTemporary(const std::string& temporary);

// Both halves.
bool replaceWithCopy(const std::string& source, const std::string& target);
