#pragma once
// Folder scanning: the files of a tree in a fixed order, and its folders breadth first.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What the enumeration already told about a file, so a freshly scanned file needs no second
// lookup.
struct FileFacts {
    DWORD attributes = 0;
    std::int64_t size = 0;
    FILETIME lastWrite{};
};

// The scanners first make the caller's folder text end with "\" (an empty text is refused:
// it stays empty and nothing is listed, rather than meaning the current drive's root).

// Every file lying directly in the folder, hidden and system ones included, in the order the
// file system returns them.
std::vector<std::string> listFolderFiles(std::string& folder);

// Every folder below the root, breadth first, each ending with "\". A physical folder reached
// a second time through a folder link is neither listed nor entered, so link loops end.
std::vector<std::string> listSubfolders(std::string& root);

// Replaces target with every file of the tree: the root's own files, then those of each
// folder in listSubfolders order. Each folder is enumerated once. When facts is given it
// receives, index for index, what the enumeration said about each file; when folders is
// given it receives what listSubfolders would have given, from the same walk.
void scanTree(std::string& root, std::vector<std::string>& target, std::vector<FileFacts>* facts = nullptr,
              std::vector<std::string>* folders = nullptr);

// The walk behind scanTree: every file of the tree handed over with the folder it lies in and
// what the enumeration said about it, in scanTree's order; folders receives what
// listSubfolders gives.
void walkTreeFiles(std::string& root, std::vector<std::string>& folders,
                   const std::function<void(const std::string& folder, const WIN32_FIND_DATAA& file)>& onFile);

FileFacts factsOf(const WIN32_FIND_DATAA& data);

// One lookup of a path's attributes, size and last-write time; nothing when it fails.
std::optional<FileFacts> lookUpFacts(const std::string& path);
