#include "paths.h"

#include <windows.h>

#include "ansi_text.h"
#include "file_system.h"

std::string folderPart(std::string_view path) {
    std::size_t slash = findLastChar(path, '\\');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string namePart(std::string_view path) {
    std::size_t slash = findLastChar(path, '\\');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool isExistingFolder(const std::string& path) {
    if (path.empty()) return false;
    DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string swapRoot(std::string_view path, std::string_view fromRoot, std::string_view toRoot) {
    if (path.empty() || fromRoot.empty() || !path.starts_with(fromRoot)) return std::string(path);
    std::string result(toRoot);
    result.append(path.substr(fromRoot.size()));
    return result;
}

std::string withoutTrailingBackslash(std::string text) {
    if (endsWithBackslash(text)) text.pop_back();
    return text;
}

std::string withTrailingBackslash(std::string text) {
    if (!endsWithBackslash(text)) text += '\\';
    return text;
}

std::size_t rootPartLength(std::string_view path) {
    if (path.size() >= 3 && path[1] == ':' && path[2] == '\\') return 3;
    if (path.starts_with("\\\\")) {
        std::size_t server = path.find('\\', 2);
        std::size_t share = server == std::string_view::npos ? server : path.find('\\', server + 1);
        return share == std::string_view::npos ? path.size() : share + 1;
    }
    return path.starts_with("\\") ? 1 : 0;
}
