#pragma once
// Keyboard conventions of the main window beyond Tab and Esc: the focus comes back to the
// control that had it after a pass and its message; Enter presses a focused push button; the
// context-menu key and Shift+F10 open a list's selection menu at its focused row.
#include <windows.h>

class MainWindow;

// Notes the control that has the focus now, when it is one of the window's.
void rememberFocus(MainWindow& app);
// Gives the focus back to that control when it can take it; true when it did.
bool restoreFocus(MainWindow& app);

// Keys handled before a message is dispatched; true when the message was used up.
bool handleConventionKey(MainWindow& app, const MSG& message);
