#pragma once
#include "result_list.h"

struct AppState;

// Opens the side's root folder in the shell. Only a text naming an existing folder is
// handed on: the shell's default action would run a program just as readily.
void openRootFolder(AppState& app, Side side);
