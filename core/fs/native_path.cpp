/*
 * Builds a NativePath's extended wide form from a program text using extendedPath.
 */
#include "fs/native_path.h"

#include <optional>

#include "fs/names.h"

namespace fs {

NativePath::NativePath(std::string_view text) {
    std::optional<std::wstring> extended = extendedPath(text);
    // When conversion fails, extended_ stays empty, so the path tests false.
    if (extended) extended_ = std::move(*extended);
}

}  // namespace fs
