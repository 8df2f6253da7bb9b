#pragma once
// Folder scanning: the files of a tree in a fixed order, and its folders breadth first.
#include <stop_token>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "fs/find.h"

// The scanners first make the caller's folder text end with "\" (an empty text is refused:
// it stays empty and nothing is listed, rather than meaning the current drive's root).
//
// An entry whose name the code page cannot hold exactly, or that a path cannot spell, is
// never listed under another name: it is left out, with everything in it, and its name
// counted once.

// A folder both trees of a comparison reach: one walk met it at here (a folder link, or a
// folder below one) while the other tree holds it at there. Both paths end with "\".
struct SharedFolder {
    fs::FileIdentity identity;
    std::string here, there;
};

// What one walk of a tree found.
struct TreeScan {
    std::vector<std::string> files;        // the root's own files, then each folder's in folder order
    std::vector<fs::FileFacts> facts;      // what the enumeration said of each file, index for index
    std::vector<std::string> folders;      // every folder below the root, breadth first, ending "\"
    std::vector<ULONGLONG> folderIndexes;  // the file system's number of each, index for index
    ULONGLONG rootIndex = 0;
    std::vector<std::string> unreadable;  // folders (the root too) whose entries could not be listed
    std::size_t leftOut = 0;              // names left out (a folder's content goes with it, uncounted)
    std::size_t linksIntoOther = 0;       // folder links into the other side's tree, not entered
    std::vector<SharedFolder> shared;     // those links' folders (and folders met below links)
    bool stopped = false;                 // the walk was told to stop before its end
};

// Called with each file's folder, its name and its facts, in scan order.
using FileVisitor = std::function<void(const std::string& folder, const std::string& name, const fs::FileFacts& facts)>;

// One walk of a tree, in two steps: first the tree's own folders, each enumerated once,
// breadth first; then the folder links met on the way, which are entered only when they lead
// neither back into a folder holding them (a loop) nor into the other tree of a comparison
// (counted instead); their folders follow the tree's own. Stop is checked between folders.
class FolderWalk {
public:
    FolderWalk(std::string& root, TreeScan& scan, FileVisitor onFile, std::stop_token stop = {});
    ~FolderWalk();
    FolderWalk(const FolderWalk&) = delete;
    FolderWalk& operator=(const FolderWalk&) = delete;

    // The tree's own folders and files; links are only noted.
    void walkOwnFolders();
    // The noted links, and everything below them, kept apart from the other tree's folders.
    void enterLinks(const FolderWalk* other = nullptr);
    // Whether a folder of this tree (or its root) is the folder numbered index at path.
    bool holdsFolder(ULONGLONG index, const std::string& path) const;
    // The same, with the folder's identity and where this tree holds it.
    std::optional<std::pair<fs::FileIdentity, std::string>> folderHeld(ULONGLONG index, const std::string& path) const;
    // Whether the two trees share a folder: one root is a folder of the other tree, or both
    // roots are one folder (in whatever spelling, through a link, a drive letter or a share).
    bool overlaps(const FolderWalk& other) const;
    bool hasLinks() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Both steps, with no other tree.
void walkTree(std::string& root, TreeScan& scan, const FileVisitor& onFile, std::stop_token stop = {});

// Every file of the tree, with its facts and the tree's folders.
TreeScan scanTree(std::string& root, std::stop_token stop = {});

// A visitor that appends each file's path and facts to the scan.
FileVisitor collectInto(TreeScan& scan);
