#pragma once
// The main window 窗口: creation with its controls, its events, the message loop and the end.
#include <windows.h>

#include "user_texts.h"

struct AppState;

inline constexpr int kWindowWidth = 981;  // pixels at 96 DPI, scaled to the system DPI
inline constexpr int kWindowHeight = 362;

// Creates the window hidden, with every control, runs onWindowCreated, then shows it.
HWND createMainWindow(AppState& app, HINSTANCE instance, int showCommand = SW_SHOW);

// Runs one message through the window's keyboard handling (Esc closes, Tab moves the focus)
// and dispatches it.
void handleMessage(AppState& app, MSG& message);

// Runs the message loop until the window has been destroyed.
void runMessageLoop(AppState& app);

// After the loop: lets a running pass reach its safe point, then releases the shared state.
// Returns false when a pass could not be stopped in time: the state is then left to the end
// of the process instead of being released under it.
bool finishAfterLoop(AppState& app);

void onWindowCreated(AppState& app);
void onWindowDestroying(AppState& app);
void exitCleanup(AppState& app);
