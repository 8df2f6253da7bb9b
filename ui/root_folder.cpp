#include "root_folder.h"

#include <windows.h>
#include <shellapi.h>

#include "app_state.h"
#include "ansi_text.h"
#include "paths.h"

void openRootFolder(AppState& app, Side side) {
    std::string text = trimSpaces(app.window.rootText(side));
    if (!isExistingFolder(text)) return;
    ShellExecuteA(nullptr, nullptr, text.c_str(), nullptr, "", SW_SHOWNORMAL);
}
