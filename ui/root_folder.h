#pragma once
#include "result_list.h"

class MainWindow;

// Opens the side's root folder in the shell. Only a text naming an existing folder is
// handed on: the shell's default action would run a program just as readily.
void openRootFolder(MainWindow& app, Side side);
