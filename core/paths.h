#pragma once
// Path operations shared by the passes. Paths are ANSI byte texts; "\" separates components.
#include <string>
#include <string_view>

// Up to and including the last "\"; empty when there is none.
std::string folderPart(std::string_view path);

// The file name: the whole text after the last "\".
std::string namePart(std::string_view path);

// The path with its leading fromRoot, compared byte for byte, replaced by toRoot; a path that
// does not begin with fromRoot comes back unchanged.
std::string swapRoot(std::string_view path, std::string_view fromRoot, std::string_view toRoot);

// The text with a "\" appended unless its last character already is one.
std::string withTrailingBackslash(std::string text);

// The text without its last character when that is a "\".
std::string withoutTrailingBackslash(std::string text);

// Bytes of the drive or share part a path starts with: 3 for "C:\", up to and including the
// "\" after the share for "\\server\share\", 1 for a path rooted at "\", 0 for a relative one
// (a drive-relative "C:x" included), as fs::rootPrefixOf reads every path.
std::size_t rootPartLength(std::string_view path);
