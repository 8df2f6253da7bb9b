#pragma once
// Folder scanning: the files of a tree in a fixed order, and its folders breadth first.
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "file_system.h"

// The scanners first make the caller's folder text end with "\" (an empty text is refused:
// it stays empty and nothing is listed, rather than meaning the current drive's root).
//
// An entry whose name the code page cannot hold exactly is never listed under another name:
// it is left out, and counted (a folder with everything in it).

// What one walk of a tree found.
struct TreeScan {
    std::vector<std::string> files;    // the root's own files, then each folder's in folder order
    std::vector<FileFacts> facts;      // what the enumeration said of each file, index for index
    std::vector<std::string> folders;  // every folder below the root, breadth first, ending "\"
    std::size_t leftOut = 0;           // entries left out for their names
    bool stopped = false;              // the walk was told to stop before its end
};

// Called with each file's folder, its name and its facts, in scan order.
using FileVisitor = std::function<void(const std::string& folder, const std::string& name, const FileFacts& facts)>;

// The walk behind every scanner: each folder enumerated once, breadth first. Folder links are
// walked like folders, except one leading back into a folder it lies in (a loop), which is
// neither listed nor entered. The walk checks stop between folders.
void walkTree(std::string& root, TreeScan& scan, const FileVisitor& onFile, const std::atomic<bool>* stop = nullptr);

// Every file of the tree, with its facts and the tree's folders.
TreeScan scanTree(std::string& root, const std::atomic<bool>* stop = nullptr);

// Replaces target with every file of the tree (facts, when given, index for index).
void scanTree(std::string& root, std::vector<std::string>& target, std::vector<FileFacts>* facts = nullptr);

// Every file lying directly in the folder, hidden and system ones included, in the order the
// file system returns them.
std::vector<std::string> listFolderFiles(std::string& folder);

// Every folder below the root, breadth first, each ending with "\".
std::vector<std::string> listSubfolders(std::string& root);
