#pragma once
// What a folder's volume means for comparing times: the FAT family keeps last-write times to
// two seconds only.
#include <string>
#include <string_view>

// Whether a file system of this name is of the FAT family (FAT, FAT12, FAT16, FAT32, exFAT,
// vfat), in any case.
bool isFatFamily(std::wstring_view fileSystemName);

// Whether the volume that holds the folder is of the FAT family; false when that cannot be
// told. One look at the volume, meant for a root once per pass.
bool keepsTwoSecondTimes(const std::string& folder);
