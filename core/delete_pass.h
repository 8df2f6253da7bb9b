#pragma once
// The delete pass: the checked entries of one list removed from disk, and their rows from
// the list.
#include <string>

#include "pass_context.h"
#include "user_texts.h"

// Deletes the entry of every checked row, writes each checked row's result, removes the rows
// whose entry went, and shows the closing message. A row acts only on the entry whose name on
// disk is its own byte for byte; links are removed themselves, never followed.
void deleteCheckedRows(PassContext& context, Side side, const std::string& closingMessage);

// Removes a folder with everything in it, by the entries' true names. Folder links inside
// are removed themselves, never entered, so nothing outside the tree is touched; a folder
// link given as the folder is removed itself. Empty texts, bare drive roots and relative
// paths (a drive letter alone among them) are refused.
// True when the folder itself is gone.
bool removeFolderTree(const std::string& path);
