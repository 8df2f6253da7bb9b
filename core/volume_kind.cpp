#include "volume_kind.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "fs/find.h"
#include "fs/io.h"
#include "slim_lock.h"

namespace {

constexpr std::uint64_t kTicksPerSecond = 10'000'000;

std::uint64_t ticksOf(const FILETIME& time) { return std::uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime; }

bool evenWholeSecond(std::uint64_t ticks) { return ticks % (2 * kTicksPerSecond) == 0; }

// Serial numbers of the volumes copies found keeping two-second times. Copies put files in
// place on several threads at once.
struct LearnedVolumes {
    SlimLock lock;
    std::unordered_map<DWORD, bool> serials;  // each with whether it stores down
};

LearnedVolumes& learned() {
    static LearnedVolumes volumes;
    return volumes;
}

std::optional<bool> learnedStoresDown(DWORD serial) {
    LearnedVolumes& volumes = learned();
    std::lock_guard hold(volumes.lock);
    auto found = volumes.serials.find(serial);
    if (found == volumes.serials.end()) return std::nullopt;
    return found->second;
}

}  // namespace

bool isFatFamily(std::wstring_view fileSystemName) {
    std::wstring name(fileSystemName);
    std::transform(name.begin(), name.end(), name.begin(), [](wchar_t c) { return wchar_t(std::towupper(c)); });
    for (std::wstring_view fat : {L"FAT", L"FAT12", L"FAT16", L"FAT32", L"EXFAT", L"VFAT"}) {
        if (name == fat) return true;
    }
    return false;
}

bool keepsTwoSecondTimes(const std::string& folder) { return twoSecondStoreOf(folder) != TwoSecondStore::none; }

TwoSecondStore twoSecondStoreOf(const std::string& folder) {
    // Asked through a handle of the folder itself, so a volume mounted at a folder answers for
    // its own (asked by path, the folder would have to be a volume's root).
    FileHandle handle = fs::openToIdentify(folder);
    if (!handle) return TwoSecondStore::none;
    // Under Wine the volume query may fail outright (a FUSE mount), while the serial number
    // the handle reports is the one a copy learned the volume by. What a copy saw comes first.
    std::optional<DWORD> serial = fs::volumeSerialOf(handle.get());
    std::optional<bool> down = serial ? learnedStoresDown(*serial) : std::nullopt;
    if (down) return *down ? TwoSecondStore::down : TwoSecondStore::up;
    std::wstring name = fs::fileSystemNameOf(handle.get());
    if (!name.empty() && isFatFamily(name)) return TwoSecondStore::up;
    return TwoSecondStore::none;
}

void noteStoredTime(HANDLE file, const FILETIME& set, const FILETIME& stored) {
    std::uint64_t wanted = ticksOf(set), kept = ticksOf(stored);
    std::uint64_t apart = wanted > kept ? wanted - kept : kept - wanted;
    // Within one second the stored time may be a whole-second volume's reading of the set one.
    if (!evenWholeSecond(kept) || apart < kTicksPerSecond || apart >= 2 * kTicksPerSecond) return;
    std::optional<DWORD> serial = fs::volumeSerialOf(file);
    if (!serial) return;
    LearnedVolumes& volumes = learned();
    std::lock_guard hold(volumes.lock);
    volumes.serials.insert_or_assign(*serial, kept < wanted);
}

bool timesShowTwoSeconds(const std::vector<fs::FileFacts>& facts) {
    // Distinct times, not files: a tree whose files all carry one time is one sample.
    std::unordered_set<std::uint64_t> seen;
    for (const fs::FileFacts& file : facts) {
        if (file.attributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        std::uint64_t ticks = ticksOf(file.lastWrite);
        if (!evenWholeSecond(ticks)) return false;
        if (seen.size() < kTimesThatShowTwoSeconds) seen.insert(ticks);
    }
    return seen.size() >= kTimesThatShowTwoSeconds;
}

void forgetLearnedVolumes() {
    LearnedVolumes& volumes = learned();
    std::lock_guard hold(volumes.lock);
    volumes.serials.clear();
}
