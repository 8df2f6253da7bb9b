#include "delete_pass.h"

#include <unordered_map>
#include <vector>

#include "ansi_text.h"
#include "file_system.h"
#include "paths.h"

namespace {

constexpr const char* kOk = "ok";
constexpr const char* kNo = "no";

bool isRoot(const std::wstring& extended) { return extended.empty() || extended.back() == L'\\'; }

// Empties a folder by its entries' true names; the whole listing is taken before anything
// goes. A failure on one entry leaves it and goes on with the next.
void emptyFolder(const std::wstring& folder, const std::atomic<bool>* stop) {
    struct Entry {
        std::wstring path;
        DWORD attributes;
    };
    std::vector<Entry> entries;
    for (FolderListing listing(folder); listing.next();) {
        entries.push_back({childPath(folder, listing.wideName()), listing.attributes()});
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
    // Fully qualified paths only: "Z:", "Z:name" and "\name" lead from a current folder,
    // which would be emptied in place of what the text seems to name.
    if (rootPartLength(text) < 3) return false;
    std::optional<std::wstring> folder = extendedPath(text);
    if (!folder || isRoot(*folder)) return false;  // never a whole drive or share
    DWORD attributes = GetFileAttributesW(folder->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) emptyFolder(*folder, stop);
    return RemoveDirectoryW(folder->c_str()) == TRUE;
}

// Whether every component of a row's path below its drive is spelled on disk exactly as in
// the row. Folders already checked in this pass are remembered: rows come grouped by folder.
class ExactSpelling {
public:
    bool holds(const std::string& path) {
        std::string entry = endsWithBackslash(path) ? path.substr(0, path.size() - 1) : path;
        return folderHolds(folderPart(entry)) && nameMatches(entry);
    }

private:
    static bool nameMatches(const std::string& entry) {
        std::optional<std::string> onDisk = nameOnDisk(entry);
        return onDisk && *onDisk == namePart(entry);
    }

    bool folderHolds(const std::string& folder) {
        if (folder.size() <= rootPartLength(folder)) return true;  // a drive or share has no name to check
        auto known = folders_.find(folder);
        if (known != folders_.end()) return known->second;
        std::string entry = folder.substr(0, folder.size() - 1);
        bool holds = folderHolds(folderPart(entry)) && nameMatches(entry);
        folders_.emplace(folder, holds);
        return holds;
    }

    std::unordered_map<std::string, bool> folders_;
};

// One checked row: its entry removed, when the entry is exactly the one the row names.
bool deleteEntry(const std::string& path, ExactSpelling& spelling, const std::atomic<bool>* stop) {
    if (!spelling.holds(path)) return false;  // gone, or another spelling answers
    DWORD attributes = attributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return removeTree(path, stop);
    // A folder row whose name now belongs to a file is not that file's row.
    if (endsWithBackslash(path)) return false;
    return deleteFile(path);
}

}  // namespace

bool removeFolderTree(const std::string& path) { return removeTree(path, nullptr); }

void deleteCheckedRows(PassContext& context, Side side, const std::string& closingMessage) {
    ResultList& list = context.list(side);
    std::vector<RowState> rows = list.allRows();
    std::vector<RowResult> results;
    std::vector<int> gone;
    ExactSpelling spelling;
    for (int row = 0; row < int(rows.size()); ++row) {
        if (rows[row].checked != 1) continue;
        if (context.isAbandoned()) return;
        bool removed = deleteEntry(rows[row].text, spelling, context.abandoned);
        results.push_back({row, removed ? kOk : kNo});
        if (removed) gone.push_back(row);
    }
    list.setResults(results);
    list.deleteRows(gone);
    if (context.isAbandoned()) return;
    context.window.showMessage(closingMessage);
}
