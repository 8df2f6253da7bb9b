#pragma once
#include <stop_token>
#include <optional>
#include <string>

#include "pass_progress.h"

// The MD5 text of a file's whole content, read in chunks so that files of any size digest in
// constant memory. Empty when the file cannot be opened or read to its end (vanished, or held
// open for writing by another process): such a file has no digest to agree with.
// With a stop requested (checked between chunks) the digest ends early with nothing. Each chunk read
// counts toward progress, when given.
std::optional<std::string> digestFile(const std::string& path, std::stop_token stop = {},
                                      PassProgress* progress = nullptr);
