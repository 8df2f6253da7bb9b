#pragma once
// The root folders a pass works from, read from the edit boxes and brought to one form.
#include <optional>
#include <string>
#include <stop_token>
#include <string_view>
#include <vector>

#include "fs/native_path.h"
#include "path_cache.h"
#include "user_texts.h"
#include "window_services.h"

struct PassRoot {
    std::string text;     // trimmed, ending with "\" unless empty
    bool usable = false;  // names an existing folder now
};

// The one form of a root folder text, wherever it comes from (an edit box, a drop): trimmed
// of ASCII and ideographic spaces, read as every Windows program reads a path (made absolute,
// "." and ".." resolved, "/" as "\", dots and spaces ending a component dropped) and ending
// with "\", so that both roots of a swap have the same form; an empty text stays empty. Rows
// below a root keep their exact names.
std::string rootFolderText(std::string_view text);

// That form, and whether it names an existing folder now.
PassRoot passRootOf(std::string_view text);

// The root in an edit box now.
PassRoot readPassRoot(WindowServices& window, Side side);

// Whether one root folder lies inside the other or both are one folder, decided by the
// folders themselves: two spellings of one folder, or a link to it, count as that folder; a
// root that does not exist yet is taken by what its text names.
bool rootsOverlap(const PassRoot& a, const PassRoot& b);

// Whether the two roots share no folder in any way (one inside the other through a link, a
// drive letter, a share or any spelling): their texts and identities first, then, unless the
// same two folders were walked apart before, a walk of both trees' folders. Roots found apart
// are remembered in caches.
bool rootsApart(FolderCaches& caches, const PassRoot& left, const PassRoot& right, std::stop_token stop = {});
// Remembers two roots a comparison has walked and found apart, and once it has entered their
// links, the folders both reach.
void rememberRootsApart(FolderCaches& caches, const PassRoot& left, const PassRoot& right);
void rememberSharedFolders(FolderCaches& caches, SharedFolders shared);
// The folders both roots reach, as last found for the roots the caches remember apart.
const SharedFolders& sharedFoldersOf(const FolderCaches& caches);

// A root folder as the file system compares paths (".", ".." and "/" resolved, case folded),
// worked out once for the many rows a pass tests against it.
class RootScope {
public:
    explicit RootScope(std::string_view root = {});
    // Whether the path lies strictly below the root; never for an empty or invalid root.
    bool contains(const fs::NativePath& path) const;
    // The path's components below the root, spelled as in the path (".", ".." and "/"
    // resolved); nothing when it does not lie strictly below the root. The root may be spelled
    // in any way that names it.
    std::optional<std::vector<std::wstring>> componentsBelow(const fs::NativePath& path) const;
    // The root in its extended form, as spelled.
    const std::optional<std::wstring>& extended() const { return extended_; }

private:
    std::optional<std::wstring> root_;  // folded
    std::optional<std::wstring> extended_;
};

// The label text for a cache of count files: 一共1234个文件.
std::string fileCountLabel(std::size_t count);
