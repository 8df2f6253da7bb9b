#pragma once
// The copy pass: every row of the left list put at its place under the right root.
#include "pass_context.h"
#include "user_texts.h"

void copyLeftToRight(PassContext& context);
