#pragma once
// The root folders a pass works from, read from the edit boxes and brought to one form.
#include <string>
#include <optional>
#include <string_view>

#include "user_texts.h"
#include "window_services.h"

struct PassRoot {
    std::string text;     // trimmed, ending with "\" unless empty
    bool usable = false;  // names an existing folder now
};

// The one form of a root folder text, wherever it comes from (an edit box, a drop): trimmed
// of ASCII and ideographic spaces and ending with "\", so that both roots of a swap have the
// same form; an empty text stays empty.
std::string rootFolderText(std::string_view text);

// That form, and whether it names an existing folder now.
PassRoot passRootOf(std::string_view text);

// The root in an edit box now.
PassRoot readPassRoot(WindowServices& window, Side side);

// Whether one root folder lies inside the other or both are one folder, decided by the
// folders themselves: two spellings of one folder, or a link to it, count as that folder; a
// root that does not exist yet is taken by what its text names.
bool rootsOverlap(const PassRoot& a, const PassRoot& b);

// A root folder as the file system compares paths (".", ".." and "/" resolved, case folded),
// worked out once for the many rows a pass tests against it.
class RootScope {
public:
    explicit RootScope(std::string_view root = {});
    // Whether the path lies strictly below the root; never for an empty or invalid root.
    bool contains(std::string_view path) const;

private:
    std::optional<std::wstring> root_;
};

// The label text for a cache of count files: 一共1234个文件.
std::string fileCountLabel(std::size_t count);
