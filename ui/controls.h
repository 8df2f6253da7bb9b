#pragma once
#include <windows.h>

struct AppState;

// Creates every control as a child of the main window, moves each side's controls into its
// group box and gives them their first texts and the default GUI font.
void createControls(AppState& app, HINSTANCE instance);
