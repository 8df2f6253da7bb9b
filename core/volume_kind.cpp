#include "volume_kind.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "file_system.h"

bool isFatFamily(std::wstring_view fileSystemName) {
    std::wstring name(fileSystemName);
    std::transform(name.begin(), name.end(), name.begin(), [](wchar_t c) { return wchar_t(std::towupper(c)); });
    for (std::wstring_view fat : {L"FAT", L"FAT12", L"FAT16", L"FAT32", L"EXFAT", L"VFAT"}) {
        if (name == fat) return true;
    }
    return false;
}

bool keepsTwoSecondTimes(const std::string& folder) {
    // Asked through a handle of the folder itself, so a volume mounted at a folder answers for
    // its own (asked by path, the folder would have to be a volume's root).
    FileHandle handle = openFile(folder, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS);
    wchar_t name[MAX_PATH + 1] = {};
    if (!handle || !GetVolumeInformationByHandleW(handle.get(), nullptr, 0, nullptr, nullptr, nullptr, name, MAX_PATH + 1))
        return false;
    return isFatFamily(name);
}
