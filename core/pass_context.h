#pragma once
// Everything a pass works on: the window, its two lists and the shared caches.
#include <stop_token>

#include "pass_progress.h"
#include "path_cache.h"
#include "result_list.h"
#include "window_services.h"

struct PassContext {
    WindowServices& window;
    ResultList& leftList;
    ResultList& rightList;
    FolderCaches& caches;
    // Requested when the window is closing: a pass stops at its next safe point and shows
    // nothing.
    std::stop_token stop = {};
    // How far the pass has come, when someone shows it.
    PassProgress* progress = nullptr;
    // Set by a pass that ended early because a thread it needed could not start; whoever ran
    // the pass reports it.
    bool threadFailed = false;

    ResultList& list(Side side) { return side == Side::left ? leftList : rightList; }
    bool stopRequested() const { return stop.stop_requested(); }
};
