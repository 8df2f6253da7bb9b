#include "scan.h"

#include <cstring>
#include <set>
#include <utility>

#include "paths.h"
#include "win_handles.h"

namespace {

bool normaliseFolderText(std::string& folder) {
    if (folder.empty()) return false;
    folder = withTrailingBackslash(std::move(folder));
    return true;
}

bool isPseudoEntry(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Calls onEntry for every entry of the folder (which ends with "\") in enumeration order.
template <typename OnEntry>
void forEachEntry(const std::string& folder, OnEntry&& onEntry) {
    WIN32_FIND_DATAA data;
    std::string pattern = folder + "*";
    FindHandle find(FindFirstFileExA(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                     nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!find) return;
    do {
        onEntry(data);
    } while (FindNextFileA(find.get(), &data));
}

// Remembers which physical folders a walk has entered. Identities cost a handle per folder,
// so they are taken only once the walk meets its first folder link: without links no folder
// can be reached twice.
class VisitedFolders {
public:
    explicit VisitedFolders(const std::string& root) : root_(root) {}

    // folders: every folder accepted so far, in walk order (the candidate not among them).
    bool accept(const std::string& candidate, DWORD attributes, const std::vector<std::string>& folders) {
        if (!tracking_) {
            if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return true;
            tracking_ = true;
            remember(root_);
            for (const std::string& f : folders) remember(f);
        }
        return remember(candidate);
    }

private:
    using Identity = std::pair<DWORD, ULONGLONG>;

    // False when the folder was seen before. A folder whose identity cannot be read is
    // accepted: it cannot be opened, so it cannot be listed either.
    bool remember(const std::string& folder) {
        FileHandle handle(CreateFileA(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        BY_HANDLE_FILE_INFORMATION info;
        if (!handle || !GetFileInformationByHandle(handle.get(), &info)) return true;
        Identity id{info.dwVolumeSerialNumber, (ULONGLONG(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
        return seen_.insert(id).second;
    }

    std::string root_;
    bool tracking_ = false;
    std::set<Identity> seen_;
};

// Breadth-first walk: each folder enumerated once, its files handed to onFile, its
// subfolders appended to folders (which doubles as the walk's queue).
template <typename OnFile>
void walkTree(const std::string& root, std::vector<std::string>& folders, OnFile&& onFile) {
    VisitedFolders visited(root);
    auto enumerate = [&](const std::string& folder) {
        forEachEntry(folder, [&](const WIN32_FIND_DATAA& data) {
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                onFile(folder, data);
            } else if (!isPseudoEntry(data.cFileName)) {
                std::string sub = folder + data.cFileName + "\\";
                if (visited.accept(sub, data.dwFileAttributes, folders)) folders.push_back(std::move(sub));
            }
        });
    };
    enumerate(root);
    for (std::size_t i = 0; i < folders.size(); ++i) {
        std::string folder = folders[i];  // a copy: push_back may move the vector
        enumerate(folder);
    }
}

}  // namespace

FileFacts factsOf(const WIN32_FIND_DATAA& data) {
    FileFacts facts;
    facts.attributes = data.dwFileAttributes;
    facts.size = (std::int64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    facts.lastWrite = data.ftLastWriteTime;
    return facts;
}

std::optional<FileFacts> lookUpFacts(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    FileFacts facts;
    facts.attributes = data.dwFileAttributes;
    facts.size = (std::int64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    facts.lastWrite = data.ftLastWriteTime;
    return facts;
}

void walkTreeFiles(std::string& root, std::vector<std::string>& folders,
                   const std::function<void(const std::string& folder, const WIN32_FIND_DATAA& file)>& onFile) {
    folders.clear();
    if (!normaliseFolderText(root)) return;
    walkTree(root, folders, onFile);
}

std::vector<std::string> listFolderFiles(std::string& folder) {
    std::vector<std::string> files;
    if (!normaliseFolderText(folder)) return files;
    forEachEntry(folder, [&](const WIN32_FIND_DATAA& data) {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) files.push_back(folder + data.cFileName);
    });
    return files;
}

std::vector<std::string> listSubfolders(std::string& root) {
    std::vector<std::string> folders;
    if (!normaliseFolderText(root)) return folders;
    walkTree(root, folders, [](const std::string&, const WIN32_FIND_DATAA&) {});
    return folders;
}

void scanTree(std::string& root, std::vector<std::string>& target, std::vector<FileFacts>* facts,
              std::vector<std::string>* folders) {
    target.clear();
    if (facts) facts->clear();
    std::vector<std::string> walked;
    if (normaliseFolderText(root)) {
        walkTree(root, walked, [&](const std::string& folder, const WIN32_FIND_DATAA& data) {
            target.push_back(folder + data.cFileName);
            if (facts) facts->push_back(factsOf(data));
        });
    }
    if (folders) *folders = std::move(walked);
}
