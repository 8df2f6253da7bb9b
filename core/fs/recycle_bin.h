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

// Where the Recycle Bin lies, looked at once (per delete pass). Under Wine the bin is the
// desktop's trash folder, which takes an entry in one move only from its own device: from
// another (a second disk, a stick, a memory file system) the shell copies a file and deletes
// a folder for good, walking it by plain paths. On Windows a fixed volume has a bin; a
// removable one or a share has none and the shell deletes there.
class RecycleBin {
public:
    RecycleBin();

    // The plain path to hand the shell when the bin takes the entry whole in one move: the
    // shell names it exactly (shellPathOf) and the entry lies where the bin is. Nothing
    // otherwise: the entry is then the caller's to delete.
    std::optional<std::wstring> takesWhole(const std::wstring& extended) const;

    // What tells one host file system from another under Wine, as a handle reports it.
    struct Volume {
        unsigned long long serial = 0;
        long long units = 0;  // the file system's size in allocation units
        unsigned long unitBytes = 0;
    };

private:
    bool known_ = false;  // where the bin lies could be told
    bool wine_ = false;
    std::optional<Volume> trashVolume_;  // under Wine: the trash folder's host file system
};

// What became of an entry handed to the shell.
enum class BinOutcome {
    recycled,  // it stands in the Recycle Bin
    deleted,   // gone from its place, but not in the bin
    stayed,    // still where it was
};

// Moves the entries (plain paths from RecycleBin::takesWhole) to the Recycle Bin in one
// operation of the shell, silently, and tells for each where it went: the bin itself is
// asked (its items with their original places, before and after), and the entry's place.
std::vector<BinOutcome> moveToRecycleBin(const std::vector<std::wstring>& shellPaths);

}  // namespace fs
