#pragma once
// What shows that a pass works in the background: the working-in-background pointer over the
// window and the pass's progress on the taskbar button, both from the start of the pass to
// its end.
#include <windows.h>

struct AppState;

// On the window thread: a pass begins or has ended (the pointer changes at once when over
// the window).
void beginBusy(AppState& app);
void endBusy(AppState& app);

// At each tick of a pass's timer: the taskbar button follows the pass's progress.
void showProgress(AppState& app);

// WM_SETCURSOR of the main window (sent up from its controls too): true when answered.
bool setBusyCursor(const AppState& app, LPARAM lParam);
