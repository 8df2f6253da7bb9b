#include "paths.h"

#include <windows.h>

#include "ansi_text.h"

std::string folderPart(std::string_view path) {
    std::size_t slash = findLastChar(path, '\\');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string namePart(std::string_view path) {
    std::size_t slash = findLastChar(path, '\\');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool isDirectory(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool isExistingFolder(const std::string& path) {
    if (path.empty()) return false;
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string swapRoot(std::string_view path, std::string_view fromRoot, std::string_view toRoot) {
    if (path.empty() || fromRoot.empty()) return std::string(path);
    std::string result;
    result.reserve(path.size() + toRoot.size());
    std::size_t i = 0;
    while (i < path.size()) {
        if (path.compare(i, fromRoot.size(), fromRoot) == 0) {
            result.append(toRoot);
            i += fromRoot.size();
        } else {
            std::size_t width = (isLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) ? 2 : 1;
            result.append(path.substr(i, width));
            i += width;
        }
    }
    return result;
}

std::string withTrailingBackslash(std::string text) {
    if (!endsWithBackslash(text)) text += '\\';
    return text;
}
