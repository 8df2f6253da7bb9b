#pragma once
// Pairs each left file with its identical counterpart on the right, in linear time.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <stop_token>
#include <unordered_map>
#include <vector>

#include "fs/find.h"
#include "pass_progress.h"
#include "path_cache.h"
#include "result_list.h"

// One cached file of a side, described by what matching compares. The path itself stays
// in the cache; the entry only points at it.
struct FileEntry {
    std::uint32_t pathIndex;  // into the side's cached paths
    std::int64_t size;
    std::int64_t modified;    // last-write time in whole seconds
    std::uint64_t lastWrite;  // the same to the tick, as a row remembers it
    std::uint64_t index;      // the file system's number for the file
};

// A side's entries by key (the path below the root): the first entry of each key, and from each
// entry the next one of the same key, in cache order.
struct KeyIndex {
    std::unordered_map<std::string_view, std::uint32_t> first;
    std::vector<std::uint32_t> next;
    bool built = false;
};

struct SideFiles {
    const std::vector<std::string>* paths = nullptr;
    std::size_t rootLength = 0;   // every path starts with the side's root text
    bool twoSecondTimes = false;  // the root's volume keeps times to two seconds (FAT family)
    // How that volume stores a time between even seconds: up to the next one, as Windows does
    // (a copy is never older than its original), or down, as a copy's read-back showed.
    bool storesDown = false;
    std::vector<FileEntry> entries;  // in cache order
    // Digests by entry, taken only for files that need one.
    std::vector<std::string> digests;
    std::vector<std::uint8_t> digestState;
    // When set, digests end early (as unreadable) and the outcome is of no use.
    std::stop_token stop = {};
    // Bytes digested count here, of all the digests the matching will take, when set.
    PassProgress* progress = nullptr;
    KeyIndex keys;  // the right side's, built by indexKeys (or by matchFiles when not yet)

    const std::string& pathOf(const FileEntry& entry) const { return (*paths)[entry.pathIndex]; }
};

// The entries of every cached path that is a file now, from facts read for the same paths,
// index for index (by the scan or by factsAfresh); folders are skipped. Every path starts
// with the root text, rootLength bytes long.
SideFiles describeFiles(const std::vector<std::string>& paths, const std::vector<fs::FileFacts>& facts,
                        std::size_t rootLength);

// Indexes the side's entries by key; matching looks up the right side's this way, and a
// caller may build it early, on the thread that scanned that side.
void indexKeys(SideFiles& side);

// A row for an entry, with what was seen of it.
ListedRow listedRow(const SideFiles& side, const FileEntry& entry);

struct MatchOutcome {
    std::vector<ListedRow> leftUnmatched;   // left files, in left order
    std::vector<ListedRow> rightUnmatched;  // right files left over, in right order
    bool threadFailed = false;              // the digests' second thread could not start: no outcome
};

// Each left file, in order, takes the first right file not yet taken with the same path below
// its root (the same folder and name, byte for byte), the same time and size and, while
// md5Mode is on, the same readable content digest. Digests are taken only for such candidate
// pairs, the two sides at once. Times are the same when their whole seconds are; where one
// side keeps times to two seconds, when the other's time stored there (storedOnFat) is its
// time to the tick; where both do, when FAT could store them as one time (sameTimeOnFat).
MatchOutcome matchFiles(SideFiles& left, SideFiles& right, const std::atomic<int>& md5Mode);

// FAT keeps a last-write time to two seconds, rounded down by some systems (Linux) and up by
// others (Windows). Two whole-second times count as one there when some such rounding of both
// gives the same even second: that is, when they are at most one second apart.
bool sameTimeOnFat(std::int64_t a, std::int64_t b);

// The time (in ticks) a two-second volume stores for the given one: the even second at or
// above it, or with down at or below it.
std::uint64_t storedOnFat(std::uint64_t ticks, bool down);
