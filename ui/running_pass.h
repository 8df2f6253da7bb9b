#pragma once
// The pass a worker thread runs for the main window, if any.
enum class RunningPass { none, comparison, copy, deletion };
