#pragma once
// Names and paths. The program's paths are its own texts (ANSI, the process's code page);
// the layer converts each strictly to UTF-16 and hands the wide calls its extended-length
// form (\\?\C:\..., \\?\UNC\server\share\...). So a name ending in dots or spaces is itself,
// no best-fit letter ever stands in for another, and length is no limit. A text that is not
// valid in the code page names nothing: every call then fails.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fs {

inline constexpr std::wstring_view kExtendedPrefix = L"\\\\?\\";

// Strict conversions: nothing when a character has no exact counterpart.
std::optional<std::wstring> toWide(std::string_view text);
std::optional<std::string> toAnsi(std::wstring_view text);
// A listed name (at most 255 units) in the code page, into the caller's text, whose room is
// used again; false when it has no exact text there.
bool nameToAnsi(std::wstring_view name, std::string& ansi);

bool isDriveLetter(wchar_t c);

// How a path begins, read the one way for ANSI and wide texts alike.
enum class RootKind {
    relative,       // "x\y"
    driveRelative,  // "C:x": from that drive's current folder
    drive,          // "C:\"
    share,          // "\\server\share\"
    currentRoot,    // "\x": from the current folder's root
};
struct RootPrefix {
    RootKind kind = RootKind::relative;
    // Characters of the root: 2 for "C:", 3 for "C:\", up to and including the "\" after the
    // share (the whole text when it ends before), 1 for "\", 0 for a relative path.
    std::size_t length = 0;
    // For a share: both the server and the share are named.
    bool named = false;
    // For a share: the "\" after the share is part of the text.
    bool closed = false;
};

template <typename Char>
RootPrefix rootPrefixOf(std::basic_string_view<Char> path) {
    constexpr Char slash = Char('\\');
    RootPrefix root;
    if (path.size() >= 2 && isDriveLetter(wchar_t(path[0])) && path[1] == Char(':')) {
        bool full = path.size() >= 3 && path[2] == slash;
        root.kind = full ? RootKind::drive : RootKind::driveRelative;
        root.length = full ? 3 : 2;
    } else if (path.size() >= 2 && path[0] == slash && path[1] == slash) {
        std::size_t server = path.find(slash, 2);
        std::size_t share = server == path.npos ? server : path.find(slash, server + 1);
        root.kind = RootKind::share;
        root.length = share == path.npos ? path.size() : share + 1;
        root.named = server != path.npos && server != 2 && share != server + 1;
        root.closed = share != path.npos;
    } else if (!path.empty() && path[0] == slash) {
        root.kind = RootKind::currentRoot;
        root.length = 1;
    }
    return root;
}

// The extended-length form of the absolute path; "." and ".." components resolved, a trailing
// separator dropped (except after a drive or share root). Nothing for an empty or invalid text.
std::optional<std::wstring> extendedPath(std::string_view path);

// The plain absolute path an extended one stands for (\\?\C:\x is C:\x, \\?\UNC\s\h\x is
// \\s\h\x); nothing for a path not in that form.
std::optional<std::wstring> plainPathOf(std::wstring_view extended);
// Characters of the drive or share part of an extended path, its final "\" included.
std::size_t extendedRootLength(std::wstring_view extended);

// The extended path of a folder's entry: folder + "\" + name.
std::wstring childPath(const std::wstring& extendedFolder, std::wstring_view name);

// A name as the file system compares names: folded to capitals.
std::wstring foldedName(std::wstring_view name);
// The same for a name or path in the code page (a text that does not convert keys as empty):
// the one key by which names are told apart without regard to case.
std::wstring nameKey(std::string_view text);

// Whether a path can spell the name as itself: no separator ("\" or "/"), none of the
// characters paths reserve (: * ? " < > |) and no control character. A Unix volume (under
// Wine) holds such names; written into a path, one names another entry (x\y.txt is the file
// y.txt in the folder x) or none at all.
bool spellableName(std::wstring_view name);

}  // namespace fs
