#pragma once
// The delete pass: the checked entries of one list removed from disk, and their rows from
// the list.
#include <string>

#include "pass_context.h"
#include "user_texts.h"

// Where deleted entries go: the Recycle Bin wherever it takes the entry whole in one move
// and the shell can name it exactly (everything else is deleted through handles, and the
// closing message counts what went off the disk instead), or straight off the disk.
enum class DeleteTo { recycleBin, permanently };

// Deletes the entry of every checked row, writes each checked row's result, removes the rows
// whose entry went, and shows the closing message. A row acts only on the entry that its path
// names byte for byte below its side's root, reached folder by folder through handles, and
// only while that entry is still the one the comparison saw; links are removed themselves,
// never followed. Rows below a folder that went in the same pass read "ok".
void deleteCheckedRows(PassContext& context, Side side, const std::string& closingMessage,
                       DeleteTo to = DeleteTo::recycleBin);
