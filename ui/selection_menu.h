#pragma once
// The lists' right-click menu: check every row, or invert every row's check.
#include <windows.h>

struct AppState;

// side: 3 the left list, 4 the right list.
void showSelectionMenu(AppState& app, int side);
// The same menu with its top left corner at a point of the screen (opened from the keyboard).
void showSelectionMenuAt(AppState& app, int side, POINT at);
void onMenuItem(AppState& app, int id);
void checkAllRows(AppState& app);
void invertRowChecks(AppState& app);
