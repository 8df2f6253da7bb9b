#pragma once
// The desktop's trash, which is the Recycle Bin under Wine, as the host sees it.
#include <windows.h>

#include <atomic>
#include <string>

#include "temp_tree.h"

// A name no other run, and no other test of this one, gives an entry: the trash is shared.
inline std::string uniqueName(const std::string& stem) {
    static std::atomic<int> counter{0};
    return stem + "-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount()) + "-" +
           std::to_string(counter++);
}

// The host folder where the trash keeps its files, as this process sees it.
inline std::string trashFiles() {
    TempTree scratch;
    std::string note = scratch.path("trash.txt");
    runHostCommand("printf %s \"${XDG_DATA_HOME:-$HOME/.local/share}/Trash/files/\" > '" + unixPathOf(note) + "'");
    return exists(note) ? readFile(note) : std::string();
}

// What the trash holds under name (a path below its files), read by the host: "<folder>"
// for a folder, empty when nothing.
inline std::string fromTrash(const std::string& name) {
    TempTree scratch;
    std::string copy = scratch.path("from-trash");
    runHostCommand("cp -r '" + trashFiles() + name + "' '" + unixPathOf(copy) + "' 2>/dev/null");
    DWORD attributes = GetFileAttributesA(copy.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return {};
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return "<folder>";
    return readFile(copy);
}

// Empties the trash of what it holds under name, with the note of where it came from.
inline void emptyTrashOf(const std::string& name) {
    runHostCommand("rm -rf \"${XDG_DATA_HOME:-$HOME/.local/share}/Trash/files/" + name +
                   "\" \"${XDG_DATA_HOME:-$HOME/.local/share}/Trash/info/" + name + ".trashinfo\"");
}
