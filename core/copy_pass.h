#pragma once
// The copy pass: every row of the left list put at its place under the right root.
#include <string>

#include "pass_context.h"

void copyLeftToRight(PassContext& context);

// Copies source over target so that target is at every moment either its old content or the
// whole new one: the copy goes to a temporary name beside target and then replaces it in one
// step. It keeps the source's attributes and last-write time. Fails for a read-only target,
// for a target that is a folder, and when source and target are the same file.
bool replaceWithCopy(const std::string& source, const std::string& target);

inline constexpr const char* kCopyDone = "同步右复制完成！";
