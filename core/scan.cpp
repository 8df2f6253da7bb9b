#include "scan.h"

#include <optional>
#include <utility>

#include "fs/find.h"
#include "fs/names.h"
#include "paths.h"

namespace {

// folder + name in one allocation (the + operator copies, then grows the copy).
std::string joined(const std::string& folder, const std::string& name, std::string_view tail = {}) {
    std::string path;
    path.reserve(folder.size() + name.size() + tail.size());
    return path.append(folder).append(name).append(tail);
}

constexpr std::size_t kAtRoot = static_cast<std::size_t>(-1);

bool normaliseFolderText(std::string& folder) {
    if (folder.empty()) return false;
    folder = withTrailingBackslash(std::move(folder));
    return true;
}

}  // namespace

struct FolderWalk::State {
    State(std::string& root, TreeScan& scan, FileVisitor onFile, std::stop_token stop)
        : root(root), scan(scan), onFile(std::move(onFile)), stop(stop) {}

    struct Link {
        std::string path;
        std::size_t parent;
    };

    std::string& root;
    TreeScan& scan;
    FileVisitor onFile;
    std::stop_token stop;
    bool rootListed = false;
    std::vector<std::size_t> parents;       // of each folder: its folder's place, kAtRoot at the root
    std::vector<Link> links;                // noted by the first step, entered by the second
    std::unordered_set<ULONGLONG> indexes;  // of every folder walked, the root's too
    // Identities of the root and the folders, read only where a link asks for them.
    std::vector<std::optional<std::optional<fs::FileIdentity>>> identities;
    std::optional<std::optional<fs::FileIdentity>> rootIdentity;

    bool stopped() {
        if (stop.stop_requested()) scan.stopped = true;
        return scan.stopped;
    }

    const std::string& pathAt(std::size_t at) const { return at == kAtRoot ? root : scan.folders[at]; }

    const std::optional<fs::FileIdentity>& identityAt(std::size_t at) {
        auto& cached = at == kAtRoot ? rootIdentity : identities[at];
        if (!cached) cached = fs::identityOf(pathAt(at));
        return *cached;
    }

    void addFolder(std::string path, ULONGLONG index, std::size_t parent) {
        scan.folders.push_back(std::move(path));
        scan.folderIndexes.push_back(index);
        parents.push_back(parent);
        identities.emplace_back();
        if (index != 0) indexes.insert(index);
    }

    // A folder link leading back into one of the folders holding it.
    bool leadsBackUp(const std::string& link, std::size_t parent) {
        std::optional<fs::FileIdentity> target = fs::identityOf(link);
        if (!target) return false;  // cannot be opened, so it cannot be listed either
        for (std::size_t at = parent;; at = parents[at]) {
            if (identityAt(at) == target) return true;
            if (at == kAtRoot) return false;
        }
    }

    // A folder the other tree holds: counted and noted as shared, never entered.
    bool meetsOther(const FolderWalk& other, ULONGLONG index, const std::string& path) {
        auto held = other.folderHeld(index, path);
        if (!held) return false;
        ++scan.linksIntoOther;
        scan.shared.push_back({held->first, path, std::move(held->second)});
        return true;
    }

    // Lists one folder: files to the visitor, folders to the walk, links noted. A folder that
    // belongs to the other tree (met below a link) is counted, never entered.
    void enumerate(std::size_t at, const FolderWalk* other) {
        const std::string folder = pathAt(at);  // a copy: the folders may grow meanwhile
        fs::FolderListing listing(folder);
        std::string name;
        while (listing.next()) {
            if (!listing.ansiName(name)) {
                // Counted once, by its name: a folder goes with everything in it, whatever
                // made its name unusable, and nothing below it is looked at.
                ++scan.leftOut;
                continue;
            }
            if (!listing.isFolder()) {
                onFile(folder, name, listing.facts());
                continue;
            }
            std::string sub = joined(folder, name, "\\");
            if (listing.isLink()) {
                links.push_back({std::move(sub), at});
                continue;
            }
            ULONGLONG index = listing.facts().index;
            if (other && meetsOther(*other, index, sub)) continue;
            addFolder(std::move(sub), index, at);
        }
        if (listing.failed()) scan.unreadable.push_back(folder);
    }

    // Enumerates the folders from place first on, breadth first.
    void enumerateFrom(std::size_t first, const FolderWalk* other) {
        for (std::size_t i = first; i < scan.folders.size(); ++i) {
            if (stopped()) return;
            enumerate(i, other);
        }
    }
};

FolderWalk::FolderWalk(std::string& root, TreeScan& scan, FileVisitor onFile, std::stop_token stop)
    : state_(std::make_unique<State>(root, scan, std::move(onFile), stop)) {}

FolderWalk::~FolderWalk() = default;

void FolderWalk::walkOwnFolders() {
    State& s = *state_;
    TreeScan& scan = s.scan;
    scan.folders.clear();
    scan.folderIndexes.clear();
    scan.unreadable.clear();
    scan.leftOut = 0;
    scan.linksIntoOther = 0;
    scan.shared.clear();
    scan.stopped = false;
    if (!normaliseFolderText(s.root)) return;
    s.rootListed = true;
    scan.rootIndex = fs::fileIndexOf(s.root).value_or(0);
    if (scan.rootIndex != 0) s.indexes.insert(scan.rootIndex);
    s.enumerate(kAtRoot, nullptr);
    s.enumerateFrom(0, nullptr);
}

void FolderWalk::enterLinks(const FolderWalk* other) {
    State& s = *state_;
    for (std::size_t k = 0; k < s.links.size(); ++k) {  // entering a link may note more
        if (s.stopped()) return;
        State::Link link = s.links[k];
        if (s.leadsBackUp(link.path, link.parent)) continue;
        ULONGLONG index = fs::fileIndexOf(link.path).value_or(0);
        if (other && s.meetsOther(*other, index, link.path)) continue;
        std::size_t first = s.scan.folders.size();
        s.addFolder(std::move(link.path), index, link.parent);
        s.enumerateFrom(first, other);
    }
    s.links.clear();
}

bool FolderWalk::hasLinks() const { return !state_->links.empty(); }

bool FolderWalk::holdsFolder(ULONGLONG index, const std::string& path) const {
    return folderHeld(index, path).has_value();
}

std::optional<std::pair<fs::FileIdentity, std::string>> FolderWalk::folderHeld(ULONGLONG index,
                                                                               const std::string& path) const {
    const State& s = *state_;
    if (index == 0 || !s.indexes.contains(index)) return std::nullopt;
    // The number alone may be another volume's: the folder itself must be the same.
    std::optional<fs::FileIdentity> asked = fs::identityOf(path);
    if (!asked) return std::nullopt;
    if (s.scan.rootIndex == index && fs::identityOf(s.root) == asked) return std::pair(*asked, s.root);
    for (std::size_t i = 0; i < s.scan.folders.size(); ++i) {
        if (s.scan.folderIndexes[i] == index && fs::identityOf(s.scan.folders[i]) == asked) {
            return std::pair(*asked, s.scan.folders[i]);
        }
    }
    return std::nullopt;
}

bool FolderWalk::overlaps(const FolderWalk& other) const {
    const State& s = *state_;
    const State& o = *other.state_;
    if (!s.rootListed || !o.rootListed) return false;
    return other.holdsFolder(s.scan.rootIndex, s.root) || holdsFolder(o.scan.rootIndex, o.root);
}

void walkTree(std::string& root, TreeScan& scan, const FileVisitor& onFile, std::stop_token stop) {
    FolderWalk walk(root, scan, onFile, stop);
    walk.walkOwnFolders();
    walk.enterLinks();
}

FileVisitor collectInto(TreeScan& scan) {
    return [&scan](const std::string& folder, const std::string& name, const fs::FileFacts& facts) {
        scan.files.push_back(joined(folder, name));
        scan.facts.push_back(facts);
    };
}

TreeScan scanTree(std::string& root, std::stop_token stop) {
    TreeScan scan;
    walkTree(root, scan, collectInto(scan), stop);
    return scan;
}
