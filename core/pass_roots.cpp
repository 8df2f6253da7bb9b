#include "pass_roots.h"

#include "ansi_text.h"
#include "paths.h"

PassRoot readPassRoot(WindowServices& window, Side side) {
    PassRoot root;
    std::string trimmed = trimSpaces(window.rootText(side));
    if (trimmed.empty()) return root;
    root.usable = isExistingFolder(trimmed);
    root.text = withTrailingBackslash(std::move(trimmed));
    return root;
}

std::string fileCountLabel(std::size_t count) { return "一共" + std::to_string(count) + "个文件"; }
