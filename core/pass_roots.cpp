#include "pass_roots.h"

#include "ansi_text.h"
#include "fs/find.h"
#include "fs/folders.h"
#include "fs/names.h"
#include "paths.h"
#include "scan.h"

namespace {

// Whether inner is outer or lies somewhere below it.
bool liesWithin(const std::string& inner, const fs::FileIdentity& outer) {
    std::optional<std::wstring> path = fs::extendedPath(inner);
    if (!path) return false;
    std::size_t root = fs::extendedRootLength(*path);
    for (;;) {
        if (fs::identityOf(*path) == outer) return true;
        if (path->size() <= root) return false;
        std::size_t slash = path->rfind(L'\\');
        path->resize(slash + 1 <= root ? root : slash);
    }
}

}  // namespace

namespace {

// The path as the system's own path reading makes it (GetFullPathName); the text itself when
// it cannot be read that way.
std::string fullPathText(const std::string& text) {
    std::optional<std::wstring> wide = fs::toWide(text);
    if (!wide) return text;
    DWORD size = GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
    if (size == 0) return text;
    std::wstring full(size, L'\0');
    full.resize(GetFullPathNameW(wide->c_str(), size, full.data(), nullptr));
    if (full.empty()) return text;
    return fs::toAnsi(full).value_or(text);
}

}  // namespace

std::string rootFolderText(std::string_view text) {
    std::string trimmed = trimSpaces(text);
    return trimmed.empty() ? trimmed : withTrailingBackslash(fullPathText(trimmed));
}

PassRoot passRootOf(std::string_view text) {
    PassRoot root;
    root.text = rootFolderText(text);
    root.usable = fs::isExistingFolder(root.text);
    return root;
}

PassRoot readPassRoot(WindowServices& window, Side side) { return passRootOf(window.rootText(side)); }

namespace {

// The folder a text names, as the file system compares names: ".", ".." and "/" resolved,
// folded to capitals, no trailing separator but after a drive or share.
std::optional<std::wstring> comparable(std::string_view path) {
    std::optional<std::wstring> extended = fs::extendedPath(path);
    if (extended) *extended = fs::foldedName(*extended);
    return extended;
}

bool below(const std::wstring& path, const std::wstring& root) {
    if (path.size() <= root.size() || !path.starts_with(root)) return false;
    return root.back() == L'\\' || path[root.size()] == L'\\';
}

}  // namespace

RootScope::RootScope(std::string_view root)
    : root_(root.empty() ? std::nullopt : comparable(root)),
      extended_(root.empty() ? std::nullopt : fs::extendedPath(root)) {}

std::optional<std::vector<std::wstring>> RootScope::componentsBelow(const fs::NativePath& path) const {
    if (!root_ || !path) return std::nullopt;
    const std::wstring* extended = &path.extended();
    if (!below(fs::foldedName(*extended), *root_)) return std::nullopt;
    std::vector<std::wstring> parts;
    std::size_t start = root_->size() + (root_->back() == L'\\' ? 0 : 1);
    while (start < extended->size()) {
        std::size_t end = extended->find(L'\\', start);
        if (end == std::wstring::npos) end = extended->size();
        parts.push_back(extended->substr(start, end - start));
        start = end + 1;
    }
    if (parts.empty()) return std::nullopt;
    return parts;
}

bool RootScope::contains(const fs::NativePath& path) const {
    return root_ && path && below(fs::foldedName(path.extended()), *root_);
}

bool rootsOverlap(const PassRoot& a, const PassRoot& b) {
    if (a.text.empty() || b.text.empty()) return false;
    // By their texts first, which also holds for a root that does not exist yet.
    std::optional<std::wstring> x = comparable(a.text), y = comparable(b.text);
    if (x && y && (*x == *y || below(*x, *y) || below(*y, *x))) return true;
    if (!a.usable || !b.usable) return false;
    std::optional<fs::FileIdentity> first = fs::identityOf(a.text), second = fs::identityOf(b.text);
    if (!first || !second) return false;
    if (liesWithin(a.text, *second) || liesWithin(b.text, *first)) return true;
    // Where each stands now, by exact names (on a system that tells case apart, Data and DATA
    // are two folders): a root reached through a link may since have been moved, with the
    // link following it, into the other tree, and its identity still be the one a comparison
    // found apart.
    std::optional<std::wstring> p = fs::standingPathOf(a.text), q = fs::standingPathOf(b.text);
    return p && q && (*p == *q || below(*p, *q) || below(*q, *p));
}

namespace {

std::optional<RootsApart> identitiesOf(const PassRoot& left, const PassRoot& right) {
    if (!left.usable || !right.usable) return std::nullopt;
    std::optional<fs::FileIdentity> a = fs::identityOf(left.text), b = fs::identityOf(right.text);
    if (!a || !b) return std::nullopt;
    return RootsApart{*a, *b, {}};
}

}  // namespace

void rememberRootsApart(FolderCaches& caches, const PassRoot& left, const PassRoot& right) {
    caches.rootsApart = identitiesOf(left, right);
}

void rememberSharedFolders(FolderCaches& caches, SharedFolders shared) {
    if (caches.rootsApart) caches.rootsApart->shared = std::move(shared);
}

const SharedFolders& sharedFoldersOf(const FolderCaches& caches) {
    static const SharedFolders none;
    return caches.rootsApart ? caches.rootsApart->shared : none;
}

bool rootsApart(FolderCaches& caches, const PassRoot& left, const PassRoot& right, std::stop_token stop) {
    if (rootsOverlap(left, right)) return false;
    std::optional<RootsApart> now = identitiesOf(left, right);
    if (!now) return true;  // a root that does not exist yet holds no folder of the other
    const std::optional<RootsApart>& known = caches.rootsApart;
    if (known && known->left == now->left && known->right == now->right) return true;
    // Only the folders matter: each tree's own, as a comparison walks them first, then its links.
    auto ignore = [](const std::string&, const std::string&, const fs::FileFacts&) {};
    std::string leftText = left.text, rightText = right.text;
    TreeScan leftScan, rightScan;
    FolderWalk leftWalk(leftText, leftScan, ignore, stop), rightWalk(rightText, rightScan, ignore, stop);
    leftWalk.walkOwnFolders();
    rightWalk.walkOwnFolders();
    if (leftScan.stopped || rightScan.stopped) return false;
    if (leftWalk.overlaps(rightWalk)) return false;
    // The folders both reach through links, as a comparison finds them, for the passes to leave.
    leftWalk.enterLinks(&rightWalk);
    rightWalk.enterLinks(&leftWalk);
    if (leftScan.stopped || rightScan.stopped) return false;
    now->shared = SharedFolders(leftScan, rightScan);
    caches.rootsApart = std::move(now);
    return true;
}

std::string fileCountLabel(std::size_t count) { return fillIn(kFileCount, {std::to_string(count)}); }
