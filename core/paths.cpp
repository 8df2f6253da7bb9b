#include "paths.h"

#include "ansi_text.h"
#include "fs/names.h"

std::string folderPart(std::string_view path) {
    std::size_t slash = findLastChar(path, '\\');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string namePart(std::string_view path) {
    std::size_t slash = findLastChar(path, '\\');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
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
    fs::RootPrefix root = fs::rootPrefixOf(path);
    return root.kind == fs::RootKind::driveRelative ? 0 : root.length;
}
