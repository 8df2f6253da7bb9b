#pragma once
// Path operations shared by the passes. Paths are ANSI byte texts; "\" separates components.
#include <string>
#include <string_view>

// Up to and including the last "\"; empty when there is none.
std::string folderPart(std::string_view path);

// The file name: the whole text after the last "\".
std::string namePart(std::string_view path);

// True for a folder, and also when the attributes cannot be read (missing, empty, no access):
// callers use it to skip cached files that have vanished.
bool isDirectory(const std::string& path);

// Strict: the path names a folder that exists now. Empty texts are never folders.
bool isExistingFolder(const std::string& path);

// Every non-overlapping occurrence of fromRoot, compared byte for byte, replaced by toRoot.
std::string swapRoot(std::string_view path, std::string_view fromRoot, std::string_view toRoot);

// The text with a "\" appended unless its last character already is one.
std::string withTrailingBackslash(std::string text);
