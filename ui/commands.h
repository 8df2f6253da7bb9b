#pragma once
// The commands of the top row: comparison and copy on worker threads, the deletes, clearing
// and the digest switch.
#include <functional>

#include "pass_context.h"
#include "running_pass.h"

class MainWindow;

void startComparison(MainWindow& app);
void startCopy(MainWindow& app);
void clearAll(MainWindow& app);
void onDigestToggled(MainWindow& app);
void deleteLeftChecked(MainWindow& app);   // 按钮5
void deleteRightChecked(MainWindow& app);  // 按钮3

// Runs the pass on a new thread (a comparison or a copy animates its caption). While it runs
// the commands that would change its lists or caches are disabled; the thread tells the window
// when it has ended. When the thread cannot start, the pass is reported as not started
// (kWorkerFailed), the timer stopped and the caption put back; the commands stay enabled and
// false is returned.
bool startWorker(MainWindow& app, RunningPass kind, std::function<void(PassContext&)> pass);

// On the window thread, once the worker has ended. threadFailed: a thread the pass needed
// could not start, and the pass is reported as startWorker reports its own thread's failure.
void onPassFinished(MainWindow& app, bool threadFailed = false);

// Whether a command may act now: not while a pass works on the lists and caches.
bool commandsAvailable(const MainWindow& app);
