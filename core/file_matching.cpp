#include "file_matching.h"

#include <algorithm>

#include <unordered_map>

#include "file_digest.h"
#include "fs/find.h"
#include "threads.h"

namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFF;
enum : std::uint8_t { kNotDigested = 0, kDigested = 1, kUnreadable = 2 };

constexpr std::int64_t kTicksPerSecond = 10'000'000;

// Fractions of a second dropped. Counted in UTC: local time differs by whole minutes, so whole
// seconds and their parity agree either way.
std::int64_t wholeSeconds(const FILETIME& time) {
    return std::int64_t((std::uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime) / kTicksPerSecond);
}

void addEntry(SideFiles& side, std::uint32_t index, const fs::FileFacts& facts) {
    if (facts.attributes & FILE_ATTRIBUTE_DIRECTORY) return;
    std::uint64_t ticks = std::uint64_t(facts.lastWrite.dwHighDateTime) << 32 | facts.lastWrite.dwLowDateTime;
    side.entries.push_back({index, facts.size, wholeSeconds(facts.lastWrite), ticks, facts.index});
}

// The digest of entry i, taken when first needed; null when the content cannot be read.
const std::string* digestOf(SideFiles& side, std::size_t i) {
    if (side.digestState.empty()) {
        side.digestState.assign(side.entries.size(), kNotDigested);
        side.digests.resize(side.entries.size());
    }
    if (side.stop.stop_requested()) return nullptr;  // the outcome is not used
    if (side.digestState[i] == kNotDigested) {
        std::optional<std::string> digest = digestFile(side.pathOf(side.entries[i]), side.stop, side.progress);
        side.digestState[i] = digest ? kDigested : kUnreadable;
        if (digest) side.digests[i] = std::move(*digest);
    }
    return side.digestState[i] == kDigested ? &side.digests[i] : nullptr;
}

void digestAll(SideFiles& side, const std::vector<std::uint32_t>& wanted) {
    for (std::uint32_t i : wanted) digestOf(side, i);
}

// The key a file is found by: its path below its root, that is its folder below the root
// followed by its name.
std::string_view keyOf(const SideFiles& side, const FileEntry& entry) {
    return std::string_view(side.pathOf(entry)).substr(side.rootLength);
}

}  // namespace

void indexKeys(SideFiles& side) {
    KeyIndex& keys = side.keys;
    keys.first.clear();
    keys.first.reserve(side.entries.size());
    keys.next.assign(side.entries.size(), kNone);
    // Backwards, so each chain comes out in cache order.
    for (std::size_t i = side.entries.size(); i-- > 0;) {
        auto [it, added] = keys.first.try_emplace(keyOf(side, side.entries[i]), std::uint32_t(i));
        if (!added) {
            keys.next[i] = it->second;
            it->second = std::uint32_t(i);
        }
    }
    keys.built = true;
}

namespace {

// How a left and a right time compare: where one side alone keeps two seconds, the other's
// time is taken as that volume would store it, and must be its time exactly (so that a file
// changed 1.5 s after its copy is told apart).
struct TimeRule {
    bool leftTwo, rightTwo;
    bool leftDown, rightDown;
    bool same(const FileEntry& left, const FileEntry& right) const {
        if (leftTwo && rightTwo) return sameTimeOnFat(left.modified, right.modified);
        if (rightTwo) return storedOnFat(left.lastWrite, rightDown) == right.lastWrite;
        if (leftTwo) return storedOnFat(right.lastWrite, leftDown) == left.lastWrite;
        return left.modified == right.modified;
    }
};

bool sameFacts(const FileEntry& a, const FileEntry& b, TimeRule times) { return a.size == b.size && times.same(a, b); }

}  // namespace

SideFiles describeFiles(const std::vector<std::string>& paths, const std::vector<fs::FileFacts>& facts,
                        std::size_t rootLength) {
    SideFiles side;
    side.paths = &paths;
    side.rootLength = rootLength;
    side.entries.reserve(paths.size());
    for (std::uint32_t i = 0; i < paths.size() && i < facts.size(); ++i) addEntry(side, i, facts[i]);
    return side;
}

ListedRow listedRow(const SideFiles& side, const FileEntry& entry) {
    return {side.pathOf(entry), SeenEntry{true, false, entry.size, entry.lastWrite, entry.index}, {}};
}

bool sameTimeOnFat(std::int64_t a, std::int64_t b) { return (a > b ? a - b : b - a) <= 1; }

std::uint64_t storedOnFat(std::uint64_t ticks, bool down) {
    constexpr std::uint64_t kTwoSeconds = 20'000'000;
    std::uint64_t below = ticks - ticks % kTwoSeconds;
    return down || below == ticks ? below : below + kTwoSeconds;
}

MatchOutcome matchFiles(SideFiles& left, SideFiles& right, const std::atomic<int>& md5Mode) {
    const TimeRule times{left.twoSecondTimes, right.twoSecondTimes, left.storesDown, right.storesDown};
    if (!right.keys.built) indexKeys(right);
    const KeyIndex& lookup = right.keys;
    std::vector<std::uint32_t> counterpart(left.entries.size(), kNone);  // first candidate with the key
    for (std::size_t i = 0; i < left.entries.size(); ++i) {
        auto it = lookup.first.find(keyOf(left, left.entries[i]));
        if (it != lookup.first.end()) counterpart[i] = it->second;
    }

    // With digests on, read every candidate pair's contents up front, each side on its own core.
    if (md5Mode.load()) {
        std::vector<std::uint32_t> leftWanted, rightWanted;
        std::vector<bool> rightMarked(right.entries.size());
        for (std::size_t i = 0; i < left.entries.size(); ++i) {
            bool wanted = false;
            for (std::uint32_t r = counterpart[i]; r != kNone; r = lookup.next[r]) {
                if (!sameFacts(left.entries[i], right.entries[r], times)) continue;
                wanted = true;
                if (!rightMarked[r]) rightWanted.push_back(r);
                rightMarked[r] = true;
            }
            if (wanted) leftWanted.push_back(std::uint32_t(i));
        }
        PassProgress* progress = left.progress ? left.progress : right.progress;
        if (progress) {
            std::uint64_t bytes = 0;
            for (std::uint32_t i : leftWanted) bytes += std::uint64_t(std::max<std::int64_t>(left.entries[i].size, 0));
            for (std::uint32_t r : rightWanted)
                bytes += std::uint64_t(std::max<std::int64_t>(right.entries[r].size, 0));
            progress->begin(bytes);
        }
        // The right side from its end: while one side opens its many small files the other
        // digests its large ones, rather than both waiting on the system for opens at once.
        std::reverse(rightWanted.begin(), rightWanted.end());
        Thread rightWorker([&] { digestAll(right, rightWanted); });
        if (!rightWorker.started()) {
            MatchOutcome none;
            none.threadFailed = true;
            return none;
        }
        digestAll(left, leftWanted);
    }

    MatchOutcome outcome;
    std::vector<bool> taken(right.entries.size());
    for (std::size_t i = 0; i < left.entries.size(); ++i) {
        bool matched = false;
        for (std::uint32_t r = counterpart[i]; r != kNone && !matched; r = lookup.next[r]) {
            if (taken[r] || !sameFacts(left.entries[i], right.entries[r], times)) continue;
            if (md5Mode.load()) {
                const std::string* a = digestOf(left, i);
                const std::string* b = a ? digestOf(right, r) : nullptr;
                if (!a || !b || *a != *b) continue;
            }
            taken[r] = true;
            matched = true;
        }
        if (!matched) outcome.leftUnmatched.push_back(listedRow(left, left.entries[i]));
    }
    for (std::size_t r = 0; r < right.entries.size(); ++r) {
        if (!taken[r]) outcome.rightUnmatched.push_back(listedRow(right, right.entries[r]));
    }
    return outcome;
}
