#pragma once
// The lists' right-click menu: check every row, or invert every row's check.
struct AppState;

// side: 3 the left list, 4 the right list.
void showSelectionMenu(AppState& app, int side);
void onMenuItem(AppState& app, int id);
void checkAllRows(AppState& app);
void invertRowChecks(AppState& app);
