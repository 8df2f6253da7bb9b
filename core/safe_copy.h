#pragma once
// Copying a file over another so that the target is at every moment either its old content
// or the whole new one: the copy goes to a fresh temporary name beside the target, reaches
// the disk through the handle that wrote it, and then replaces the target in one step. It
// keeps the source's attributes, last-write and last-access times.
#include <windows.h>

#include <stop_token>
#include <optional>
#include <string>

#include "fs/native_path.h"
#include "win_handles.h"

// A copy made and flushed under a temporary name, still open: it is renamed through its own
// handle, and its times and attributes set there, without looking it up again by name.
struct TemporaryCopy {
    std::string path;     // the temporary file, in the target's folder or the copy's own
    FileHandle file;      // open for writing and renaming until committed
    FILETIME lastWrite;   // the source's
    FILETIME lastAccess;  // the source's
    DWORD attributes;     // the source's that a copy keeps
    // The target's folder, when the caller holds it open: the copy is made and renamed there
    // through the handle, so that a folder swapped for a link meanwhile is never written through.
    HANDLE folder = nullptr;
    // The folder the temporary file was made in (the target's, or the copy's own folder in
    // it) and that folder's parent: a copy dropped after its folder was moved away is found
    // there (see fs::deleteOpenFileIn).
    HANDLE madeIn = nullptr;
    HANDLE madeInParent = nullptr;
};

// A folder of the copy's own, held open, where temporary copies are made rather than beside
// their targets, and its path (ending with "\"). Each copy is then renamed into the target's
// folder through that folder's handle.
struct TemporaryPlace {
    HANDLE folder = nullptr;
    std::string path;
};

// What the caller knows of the target before copying.
enum class TargetKnown {
    maybe,        // it is looked at
    absent,       // no entry answers to its name (the commit then replaces nothing)
    replaceable,  // the caller has looked (replaceRefusal)
};

// Why a copy of source may not take target's place; empty when it may: no entry there, or
// one that is neither read-only, a folder nor the source itself. Looking opens the target,
// and an open file cannot be replaced meanwhile.
std::string replaceRefusal(const fs::NativePath& source, const fs::NativePath& target);

// The first half: the source copied to a temporary name no entry had, in the target's folder,
// and flushed to disk. Nothing when the target may not be replaced (read-only, a folder, the
// source itself), the copy fails, or a stop is requested (checked between blocks); no partial
// temporary file is left then, and why (when given) tells the reason. With place the copy is
// made there instead of in the target's folder.
std::optional<TemporaryCopy> copyToTemporary(const fs::NativePath& source, const std::string& target,
                                             std::stop_token stop = {}, TargetKnown known = TargetKnown::maybe,
                                             HANDLE targetFolder = nullptr, std::string* why = nullptr,
                                             HANDLE targetParent = nullptr, const TemporaryPlace* place = nullptr);

// The second half: the temporary copy renamed over the target, which then carries the
// source's last-write time even where the rename changed it. On failure the temporary file
// is removed and the target left as it was. Without replace an existing target is never
// touched: the commit then fails. why (when given) tells the reason of a failure.
bool commitTemporary(TemporaryCopy& copy, const std::string& target, bool replace = true, std::string* why = nullptr);

// Sets a copy's times on its open file: SetFileTime, or in tests one standing in for a volume
// that stores times its own way. Returns the one it replaces.
using TimeSetter = BOOL(WINAPI*)(HANDLE file, const FILETIME* created, const FILETIME* accessed,
                                 const FILETIME* written);
TimeSetter replaceTimeSetter(TimeSetter setter);

// The name of a copy's temporary file, the count-th this process tried: another run's, or
// an earlier one cut off, never meets it.
std::string temporaryCopyName(DWORD processId, unsigned count);

// Drops a temporary copy that will not be used: removed from the folder it was made in, through
// that folder's handle where the caller holds it, wherever the folder has been moved since.
void dropTemporary(TemporaryCopy& copy);

// Renames an entry to another spelling of the same name (case only) through a free name, as
// one step does not change the spelling on every system. True when the new spelling stands.
bool respell(const std::string& from, const std::string& to);
