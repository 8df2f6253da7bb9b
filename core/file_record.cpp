#include "file_record.h"

#include <cmath>

#include "file_digest.h"
#include "paths.h"

namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kSecondsPerDay = 86'400;
constexpr std::int64_t kDaysFrom1601To1899 = 109'205;  // 1601-01-01 to 1899-12-30

}  // namespace

double toLocalDays(const FILETIME& utc) {
    FILETIME local;
    if (!FileTimeToLocalFileTime(&utc, &local)) return kUnknownTime;
    std::int64_t ticks = (std::int64_t(local.dwHighDateTime) << 32) | local.dwLowDateTime;
    std::int64_t seconds = ticks / kTicksPerSecond - kDaysFrom1601To1899 * kSecondsPerDay;
    // OLE dates before 1899-12-30 count the day backwards and the time of day forwards:
    // 6:00 on 29 December 1899 is -1.25.
    std::int64_t day = seconds >= 0 ? seconds / kSecondsPerDay : -((-seconds + kSecondsPerDay - 1) / kSecondsPerDay);
    double fraction = double(seconds - day * kSecondsPerDay) / double(kSecondsPerDay);
    return day >= 0 ? double(day) + fraction : double(day) - fraction;
}

FileRecord makeFileRecord(const std::string& path, const FileFacts& facts, bool withDigest) {
    FileRecord record;
    if (facts.attributes & FILE_ATTRIBUTE_DIRECTORY) return record;
    record.path = path;
    record.folder = folderPart(path);
    record.modified = toLocalDays(facts.lastWrite);
    record.name = namePart(path);
    record.size = facts.size;
    if (withDigest) record.digest = digestFile(path).value_or(std::string());
    return record;
}

FileRecord makeFileRecord(const std::string& path, bool withDigest) {
    std::optional<FileFacts> facts = lookUpFacts(path);
    return facts ? makeFileRecord(path, *facts, withDigest) : FileRecord{};
}
