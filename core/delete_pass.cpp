#include "delete_pass.h"

#include <unordered_map>
#include <vector>

#include "ansi_text.h"
#include "file_system.h"
#include "pass_roots.h"
#include "paths.h"

namespace {

constexpr const char* kOk = "ok";
constexpr const char* kNo = "no";

bool isRoot(const std::wstring& extended) { return extended.empty() || extended.back() == L'\\'; }

// A drive letter with "\" or a share: "Z:" or "sub" would name the current folder or one in it.
bool isFullyQualified(std::string_view path) {
    auto separator = [](char c) { return c == '\\' || c == '/'; };
    if (path.size() >= 3 && path[1] == ':' && separator(path[2])) {
        return (path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z');
    }
    return path.size() >= 2 && separator(path[0]) && separator(path[1]);
}

// Empties a folder by its entries' true names; the whole listing is taken before anything
// goes. A failure on one entry leaves it and goes on with the next.
void emptyFolder(const std::wstring& folder, const std::atomic<bool>* stop) {
    struct Entry {
        std::wstring path;
        DWORD attributes;
    };
    std::vector<Entry> entries;
    for (FolderListing listing(folder); listing.next();) {
        // A name no path reaches stays (and with it the folder): its spelling names another entry.
        std::optional<std::wstring> path = pathReaching(folder, listing.wideName());
        if (path) entries.push_back({std::move(*path), listing.attributes()});
    }
    for (const Entry& entry : entries) {
        if (stop && stop->load(std::memory_order_relaxed)) return;
        if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A folder link goes by itself; what it points to is not part of this tree.
            if ((entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) emptyFolder(entry.path, stop);
            RemoveDirectoryW(entry.path.c_str());
        } else {
            DeleteFileW(entry.path.c_str());
        }
    }
}

bool removeTree(const std::string& path, const std::atomic<bool>* stop) {
    std::size_t start = path.find_first_not_of(' ');
    if (start == std::string::npos) return false;
    std::string_view text = std::string_view(path).substr(start);
    if (!isFullyQualified(text)) return false;
    std::optional<std::wstring> folder = extendedPath(text);
    if (!folder || isRoot(*folder)) return false;  // never a whole drive or share
    DWORD attributes = GetFileAttributesW(folder->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) emptyFolder(*folder, stop);
    return RemoveDirectoryW(folder->c_str()) == TRUE;
}

// Whether the components of a row's path below its side's root, and the entry's own name
// in any case, are spelled on disk exactly as in the row. The root itself is as the user
// typed it (a system that ignores case takes d:\work for D:\Work), so it is not checked.
// Folders already checked in this pass are remembered: rows come grouped by folder.
class ExactSpelling {
public:
    explicit ExactSpelling(std::string root) : root_(std::move(root)) {}

    bool holds(const std::string& path) {
        std::string entry = withoutTrailingBackslash(path);
        return folderHolds(folderPart(entry)) && nameMatches(entry);
    }

private:
    static bool nameMatches(const std::string& entry) {
        std::optional<std::string> onDisk = nameOnDisk(entry);
        return onDisk && *onDisk == namePart(entry);
    }

    bool folderHolds(const std::string& folder) {
        // Nothing to check at a drive or share, nor at or above the root.
        if (folder.size() <= rootPartLength(folder) || root_.starts_with(folder)) return true;
        if (root_.empty() || !folder.starts_with(root_)) return true;  // from elsewhere: its own name is checked
        auto known = folders_.find(folder);
        if (known != folders_.end()) return known->second;
        std::string entry = folder.substr(0, folder.size() - 1);
        // A link on the way leads out of the tree: what lies behind it is not the row's.
        bool holds = folderHolds(folderPart(entry)) && nameMatches(entry) && !isLink(entry);
        folders_.emplace(folder, holds);
        return holds;
    }

    std::string root_;
    std::unordered_map<std::string, bool> folders_;
};

// One checked row: its entry removed, when the entry is exactly the one the row names.
bool deleteEntry(const std::string& path, const RootScope& root, ExactSpelling& spelling,
                 const std::atomic<bool>* stop) {
    // Only what lies below the list's own root, named by a full path (a relative text would
    // name whatever the current folder holds).
    std::size_t start = path.find_first_not_of(' ');
    if (start == std::string::npos || !isFullyQualified(std::string_view(path).substr(start))) return false;
    if (!root.contains(path)) return false;
    if (!spelling.holds(path)) return false;  // gone, or another spelling answers
    DWORD attributes = attributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    // A row is a folder's when it ends with "\"; a file row whose name now belongs to a folder
    // is not that folder's row, nor the other way round.
    bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (folder != endsWithBackslash(path)) return false;
    return folder ? removeTree(path, stop) : deleteFile(path);
}

}  // namespace

bool removeFolderTree(const std::string& path) { return removeTree(path, nullptr); }

void deleteCheckedRows(PassContext& context, Side side, const std::string& closingMessage) {
    ResultList& list = context.list(side);
    std::vector<RowState> rows = list.allRows();
    std::vector<RowResult> results;
    std::vector<int> gone;
    std::string rootText = readPassRoot(context.window, side).text;
    RootScope root(rootText);
    ExactSpelling spelling(rootText);
    for (int row = 0; row < int(rows.size()); ++row) {
        if (rows[row].checked != 1) continue;
        if (context.isAbandoned()) return;
        bool removed = deleteEntry(rows[row].text, root, spelling, context.abandoned);
        results.push_back({row, removed ? kOk : kNo});
        if (removed) gone.push_back(row);
    }
    list.setResults(results);
    list.deleteRows(gone);
    if (context.isAbandoned()) return;
    context.window.showMessage(closingMessage);
}
