#pragma once
// Everything a pass works on: the window, its two lists and the shared caches.
#include <atomic>

#include "pass_progress.h"
#include "path_cache.h"
#include "result_list.h"
#include "window_services.h"

struct PassContext {
    WindowServices& window;
    ResultList& leftList;
    ResultList& rightList;
    FolderCaches& caches;
    // Set when the window is closing: a pass stops at its next safe point and shows nothing.
    const std::atomic<bool>* abandoned = nullptr;
    // How far the pass has come, when someone shows it.
    PassProgress* progress = nullptr;

    ResultList& list(Side side) { return side == Side::left ? leftList : rightList; }
    bool isAbandoned() const { return abandoned && abandoned->load(); }
};
