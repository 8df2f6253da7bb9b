#pragma once
// Running work on the window's own thread: from a worker the call is sent to the main window
// and returns once done; on the window thread it runs at once. Once the window is gone,
// nothing runs.
#include <windows.h>

#include <functional>

void runOnWindowThread(HWND mainWindow, const std::function<void()>& work);

// Answers kRunOnWindowThread in the main window's procedure.
LRESULT runSentWork(LPARAM work);
