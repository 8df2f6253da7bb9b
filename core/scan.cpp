#include "scan.h"

#include <optional>
#include <utility>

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

// An entry left out for its name counts with everything below it; links are not followed. A
// folder no path reaches (its name holds a "\") counts alone: a path spelling its name would
// list another folder.
std::size_t countWithContent(const std::wstring& folder, const wchar_t* name, bool descend) {
    std::size_t count = 1;
    std::optional<std::wstring> entry = descend ? pathReaching(folder, name) : std::nullopt;
    if (!entry) return count;
    FolderListing listing(*entry);
    while (listing.next()) count += countWithContent(*entry, listing.wideName(), listing.isFolder() && !listing.isLink());
    return count;
}

// Tells a folder link that leads back into one of the folders holding it. Identities cost a
// handle each, so they are read only for links and the folders above them, once each.
class LoopGuard {
public:
    LoopGuard(const std::string& root, const std::vector<std::string>& folders) : root_(root), folders_(folders) {}

    // A folder was accepted below parent (kAtRoot for the root).
    void accepted(std::size_t parent) {
        parents_.push_back(parent);
        identities_.emplace_back();
    }

    bool leadsBackUp(const std::string& link, std::size_t parent) {
        std::optional<FileIdentity> target = identityOf(link);
        if (!target) return false;  // cannot be opened, so it cannot be listed either
        for (std::size_t at = parent;; at = parents_[at]) {
            if (identityAt(at) == target) return true;
            if (at == kAtRoot) return false;
        }
    }

private:
    const std::optional<FileIdentity>& identityAt(std::size_t at) {
        if (at == kAtRoot) {
            if (!rootRead_) rootIdentity_ = identityOf(root_), rootRead_ = true;
            return rootIdentity_;
        }
        if (!identities_[at]) identities_[at] = identityOf(folders_[at]);
        return *identities_[at];
    }

    const std::string& root_;
    const std::vector<std::string>& folders_;
    std::vector<std::size_t> parents_;
    std::vector<std::optional<std::optional<FileIdentity>>> identities_;
    std::optional<FileIdentity> rootIdentity_;
    bool rootRead_ = false;
};

void enumerateFolder(const std::string& folder, std::size_t index, TreeScan& scan, LoopGuard& guard,
                     const FileVisitor& onFile) {
    FolderListing listing(folder);
    std::string name;
    while (listing.next()) {
        if (!listing.ansiName(name)) {
            std::optional<std::wstring> extended = extendedPath(folder);
            scan.leftOut += extended ? countWithContent(*extended, listing.wideName(), listing.isFolder() && !listing.isLink())
                                     : 1;
            continue;
        }
        if (!listing.isFolder()) {
            onFile(folder, name, listing.facts());
            continue;
        }
        std::string sub = joined(folder, name, "\\");
        if (listing.isLink() && guard.leadsBackUp(sub, index)) continue;
        scan.folders.push_back(std::move(sub));
        guard.accepted(index);
    }
}

}  // namespace

void walkTree(std::string& root, TreeScan& scan, const FileVisitor& onFile, const std::atomic<bool>* stop) {
    scan.folders.clear();
    scan.leftOut = 0;
    scan.stopped = false;
    if (!normaliseFolderText(root)) return;
    LoopGuard guard(root, scan.folders);
    enumerateFolder(root, kAtRoot, scan, guard, onFile);
    for (std::size_t i = 0; i < scan.folders.size(); ++i) {
        if (stop && stop->load(std::memory_order_relaxed)) {
            scan.stopped = true;
            return;
        }
        std::string folder = scan.folders[i];  // a copy: the vector may grow meanwhile
        enumerateFolder(folder, i, scan, guard, onFile);
    }
}

TreeScan scanTree(std::string& root, const std::atomic<bool>* stop) {
    TreeScan scan;
    walkTree(
        root, scan,
        [&](const std::string& folder, const std::string& name, const FileFacts& facts) {
            scan.files.push_back(joined(folder, name));
            scan.facts.push_back(facts);
        },
        stop);
    return scan;
}

void scanTree(std::string& root, std::vector<std::string>& target, std::vector<FileFacts>* facts) {
    TreeScan scan = scanTree(root);
    target = std::move(scan.files);
    if (facts) *facts = std::move(scan.facts);
}

std::vector<std::string> listFolderFiles(std::string& folder) {
    std::vector<std::string> files;
    if (!normaliseFolderText(folder)) return files;
    FolderListing listing(folder);
    std::string name;
    while (listing.next()) {
        if (!listing.isFolder() && listing.ansiName(name)) files.push_back(joined(folder, name));
    }
    return files;
}

std::vector<std::string> listSubfolders(std::string& root) {
    TreeScan scan;
    walkTree(root, scan, [](const std::string&, const std::string&, const FileFacts&) {});
    return std::move(scan.folders);
}
