#pragma once
// The comparison pass: fills the two lists with what has no identical counterpart on the
// other side, one-sided folders first.
#include <cstddef>
#include <string>

#include "pass_context.h"
#include "user_texts.h"

// Runs the whole pass, closing message included.
void compareFolders(PassContext& context);

// The line the closing message ends with when entries were left out for their names.
std::string leftOutLine(std::size_t count);
// The lines it ends with when folders could not be listed, and when folder links leading into
// the other tree were not entered.
std::string unreadableLine(std::size_t count);
std::string linksIntoOtherLine(std::size_t count);
