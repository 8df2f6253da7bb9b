#pragma once
// What a folder's volume means for comparing times: the FAT family keeps last-write times to
// two seconds only. A volume is known for that by its file system's name, or learned, as
// Wine reports a FAT mount as another file system: from a copy that found the volume storing
// a time other than the one it set (kept for the rest of the run, by the volume's serial
// number), or from the times a comparison lists there.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "fs/find.h"

// Whether a file system of this name is of the FAT family (FAT, FAT12, FAT16, FAT32, exFAT,
// vfat), in any case.
bool isFatFamily(std::wstring_view fileSystemName);

// Whether the volume that holds the folder is of the FAT family, or one learned to keep
// two-second times during this run; false when that cannot be told. One look at the volume,
// meant for a root once per pass.
bool keepsTwoSecondTimes(const std::string& folder);

// How the volume that holds the folder stores a time between even seconds: none when it
// keeps no two-second times (as far as can be told), up as Windows stores it on FAT, or down
// where a copy found it so.
enum class TwoSecondStore { none, up, down };
TwoSecondStore twoSecondStoreOf(const std::string& folder);

// Told by a copy that set a file's last-write time and read back another: when the stored
// time is the set one moved to an even second by one second or more (less than two), as FAT
// stores it and a volume keeping whole seconds would not, the file's volume keeps two-second
// times for the rest of the run, stored the way this one went (up or down).
void noteStoredTime(HANDLE file, const FILETIME& set, const FILETIME& stored);

// Whether listed times show a volume that keeps two seconds: every file's last-write time an
// even second without a fraction, over enough distinct times (kTimesThatShowTwoSeconds) that
// chance is ruled out. Facts of folders (and of files gone) are passed over.
bool timesShowTwoSeconds(const std::vector<fs::FileFacts>& facts);
inline constexpr std::size_t kTimesThatShowTwoSeconds = 24;

// Forgets what was learned, as at the start of a run.
void forgetLearnedVolumes();
