#pragma once
// The copy pass: every row of the left list put at its place under the right root.
#include "pass_context.h"

void copyLeftToRight(PassContext& context);

inline constexpr const char* kCopyDone = "同步右复制完成！";
