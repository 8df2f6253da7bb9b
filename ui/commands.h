#pragma once
// The commands of the top row: comparison and copy on worker threads, the deletes, clearing
// and the digest switch.
#include <functional>
#include <optional>

#include "app_state.h"
#include "pass_context.h"
#include "user_texts.h"

void startComparison(AppState& app);
void startCopy(AppState& app);
void clearAll(AppState& app);
void onDigestToggled(AppState& app);
void deleteLeftChecked(AppState& app);   // 按钮5
void deleteRightChecked(AppState& app);  // 按钮3

// Runs the pass on a new thread (a comparison or a copy animates its caption). While it runs
// the commands that would change its lists or caches are disabled; the thread tells the window
// when it has ended. When the thread cannot start, the pass is reported as not started
// (kWorkerFailed), the timer stopped and the caption put back; the commands stay enabled and
// false is returned.
bool startWorker(AppState& app, RunningPass kind, std::function<void(PassContext&)> pass);

// On the window thread, once the worker has ended. threadFailed: a thread the pass needed
// could not start, and the pass is reported as startWorker reports its own thread's failure.
void onPassFinished(AppState& app, bool threadFailed = false);

// Whether a command may act now: not while a pass works on the lists and caches.
bool commandsAvailable(const AppState& app);
