// The sides' root folders: opened in the shell, or set by a folder dropped onto a side.
#include <windows.h>
#include <shellapi.h>

#include "main_window.h"
#include "pass_roots.h"

void MainWindow::openRootFolder(Side side) {
    // Only an existing folder is opened: a text naming a program or document never starts it,
    // as the shell's default action would.
    PassRoot root = passRootOf(bridge_.rootText(side));
    if (!root.usable) return;
    ShellExecuteA(nullptr, nullptr, root.text.c_str(), nullptr, "", SW_SHOWNORMAL);
}

// A dropped text that names an existing folder becomes the side's root: edit box, cache and
// label. Anything else (a file, several items, a vanished folder) changes nothing.
void MainWindow::folderDropped(Side side, const std::string& text) {
    // A running pass works on the caches; a drop must not replace one under it.
    if (!commandsAvailable()) return;
    PassRoot root = passRootOf(text);
    if (!root.usable) return;
    SetWindowTextA(controls_.side(side).root, text.c_str());
    PathCache& cache = side == Side::left ? caches_.leftFiles : caches_.rightFiles;
    cache.fill(root.text);
    bridge_.setCountLabel(side, fileCountLabel(cache.files.size()));
}
