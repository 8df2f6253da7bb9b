#pragma once
// What shows that a pass works in the background: the working-in-background pointer over the
// window and the pass's progress on the taskbar button, both from the start of the pass to
// its end.
#include <windows.h>

class MainWindow;

// On the window thread: a pass begins or has ended (the pointer changes at once when over
// the window).
void beginBusy(MainWindow& app);
void endBusy(MainWindow& app);

// At each tick of a pass's timer: the taskbar button follows the pass's progress.
void showProgress(MainWindow& app);

// WM_SETCURSOR of the main window (sent up from its controls too): true when answered.
bool setBusyCursor(const MainWindow& app, LPARAM lParam);
