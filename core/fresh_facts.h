#pragma once
// Fresh details of cached files, read by walking their tree once rather than by a lookup per
// file: a folder's enumeration costs about what a few single lookups cost.
#include <string>
#include <vector>

#include "scan.h"

// Facts for each path (index for index) as it is now; a path that is no longer a file, or
// cannot be looked up, gets the folder attribute so that it is skipped like a folder. The
// walk's folders, breadth first, go to folders.
std::vector<FileFacts> factsAfresh(const std::vector<std::string>& paths, std::string root,
                                   std::vector<std::string>& folders);
