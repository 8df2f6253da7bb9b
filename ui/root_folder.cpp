#include "root_folder.h"

#include <windows.h>
#include <shellapi.h>

#include "main_window.h"
#include "pass_roots.h"

void openRootFolder(MainWindow& app, Side side) {
    // Only an existing folder is opened: a text naming a program or document never starts it.
    PassRoot root = passRootOf(app.window.rootText(side));
    if (!root.usable) return;
    ShellExecuteA(nullptr, nullptr, root.text.c_str(), nullptr, "", SW_SHOWNORMAL);
}
