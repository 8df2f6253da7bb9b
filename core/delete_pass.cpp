#include "delete_pass.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "paths.h"
#include "win_handles.h"

namespace {

bool isBareDriveRoot(const std::string& path) {
    bool drive = path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
    return drive && (path.size() == 2 || (path.size() == 3 && path[2] == '\\'));
}

struct Entry {
    std::string name;
    DWORD attributes;
};

// The whole listing, taken before anything is deleted.
std::vector<Entry> listEntries(const std::string& folder) {
    std::vector<Entry> entries;
    WIN32_FIND_DATAA data;
    FindHandle find(FindFirstFileA((withTrailingBackslash(folder) + "*.*").c_str(), &data));
    if (!find) return entries;
    do {
        if (std::strcmp(data.cFileName, ".") == 0 || std::strcmp(data.cFileName, "..") == 0) continue;
        entries.push_back({data.cFileName, data.dwFileAttributes});
    } while (FindNextFileA(find.get(), &data));
    return entries;
}

void emptyFolder(const std::string& folder) {
    for (const Entry& entry : listEntries(folder)) {
        std::string path = withTrailingBackslash(folder) + entry.name;
        if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A folder link goes by itself; what it points to is not part of this tree.
            if ((entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) emptyFolder(path);
            RemoveDirectoryA(path.c_str());
        } else {
            DeleteFileA(path.c_str());
        }
    }
}

}  // namespace

bool removeFolderTree(const std::string& path) {
    std::size_t start = path.find_first_not_of(' ');
    if (start == std::string::npos) return false;
    std::string folder = path.substr(start);
    if (isBareDriveRoot(folder)) return false;
    DWORD attributes = GetFileAttributesA(folder.c_str());
    // A link given as the folder itself is removed without entering it.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) emptyFolder(folder);
    return RemoveDirectoryA(folder.c_str()) == TRUE;
}

void deleteCheckedRows(PassContext& context, Side side, const std::string& closingMessage) {
    ResultList& list = context.list(side);
    int rows = list.rowCount();
    for (int row = 0; row < rows; ++row) {
        std::string path = list.cellText(row, 0);
        if (list.checkState(row) != 1) continue;
        bool removed = isDirectory(path) ? removeFolderTree(path) : DeleteFileA(path.c_str()) == TRUE;
        list.setCellText(row, 1, removed ? "ok" : "no");
    }
    for (int row = 0; row < list.rowCount();) {
        if (list.checkState(row) == 1 && list.cellText(row, 1) == "ok") {
            list.deleteRow(row);
        } else {
            ++row;
        }
    }
    context.window.showMessage(closingMessage);
}
