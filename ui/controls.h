#pragma once
#include <windows.h>

struct AppState;
class DpiScale;

// Creates every control as a child of the main window, moves each side's controls into its
// group box and gives them their first texts and the GUI font, all at the scale's size.
void createControls(AppState& app, HINSTANCE instance, const DpiScale& scale);
