#pragma once
// The lists' right-click menu: check every row, or invert every row's check.
#include <windows.h>

#include "result_list.h"

class MainWindow;

// The menu acts on the list of that side.
void showSelectionMenu(MainWindow& app, Side side);
// The same menu with its top left corner at a point of the screen (opened from the keyboard).
void showSelectionMenuAt(MainWindow& app, Side side, POINT at);
void onMenuItem(MainWindow& app, int id);
void checkAllRows(MainWindow& app);
void invertRowChecks(MainWindow& app);
