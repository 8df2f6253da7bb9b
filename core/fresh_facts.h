#pragma once
// Fresh details of cached files, read by walking their tree once rather than by a lookup per
// file: a folder's enumeration costs about what a few single lookups cost.
#include <atomic>
#include <string>
#include <vector>

#include "scan.h"

// The walk's folders, the names it left out, and facts for each path (index for index) as it
// is now. A path the walk did not meet under exactly its own name is gone (deleted, renamed,
// or spelled otherwise now) and gets the folder attribute, so that it is skipped like a folder.
TreeScan factsAfresh(const std::vector<std::string>& paths, std::string root, const std::atomic<bool>* stop = nullptr);
