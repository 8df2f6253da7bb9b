#pragma once
// The shell's Recycle Bin: where a delete puts what it removes, so that a slip can be undone.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

// The path in the plain form the shell takes, when the shell reads that form as exactly this
// entry: no more than MAX_PATH characters, and no component that plain paths change (a name
// ending in a dot or a space) or take for a device (CON, NUL, COM1...). Nothing otherwise.
std::optional<std::wstring> shellPathOf(const std::wstring& extended);

// Whether a name stands for itself in a plain path: not ending in a dot or a space, and no
// device name.
bool plainPathKeeps(std::wstring_view name);

// Moves the entries (plain paths from shellPathOf) to the Recycle Bin in one operation of the
// shell, silently; a volume without one has them deleted. The caller looks at what went.
void moveToRecycleBin(const std::vector<std::wstring>& shellPaths);

}  // namespace fs
