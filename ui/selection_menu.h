#pragma once
// The lists' right-click menu: check every row, or invert every row's check.
#include <windows.h>

#include "result_list.h"

struct AppState;

// The menu acts on the list of that side.
void showSelectionMenu(AppState& app, Side side);
// The same menu with its top left corner at a point of the screen (opened from the keyboard).
void showSelectionMenuAt(AppState& app, Side side, POINT at);
void onMenuItem(AppState& app, int id);
void checkAllRows(AppState& app);
void invertRowChecks(AppState& app);
