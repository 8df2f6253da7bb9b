#include "ui_thread.h"

#include "control_ids.h"

void runOnWindowThread(HWND mainWindow, const std::function<void()>& work) {
    if (!mainWindow || !IsWindow(mainWindow)) return;
    if (GetWindowThreadProcessId(mainWindow, nullptr) == GetCurrentThreadId()) {
        work();
        return;
    }
    SendMessageA(mainWindow, kRunOnWindowThread, 0, reinterpret_cast<LPARAM>(&work));
}

LRESULT runSentWork(LPARAM work) {
    (*reinterpret_cast<const std::function<void()>*>(work))();
    return 1;
}
