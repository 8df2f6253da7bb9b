// Vellacor: compares two folder trees and brings the right one up to date with the left.
#include <windows.h>
#include <ole2.h>

#include <memory>

#include "main_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    if (FAILED(OleInitialize(nullptr))) return 1;
    auto app = std::make_unique<MainWindow>();
    if (!app->create(instance, showCommand)) return 1;
    app->runMessageLoop();
    if (!app->finishAfterLoop()) {
        // A pass is still using the shared state: leave it to the end of the process.
        app.release();
        ExitProcess(0);
    }
    app.reset();
    OleUninitialize();
    return 0;
}
