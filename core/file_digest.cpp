#include "file_digest.h"

#include <windows.h>

#include <vector>

#include "fs/io.h"
#include "md5.h"
#include "win_handles.h"

std::optional<std::string> digestFile(const std::string& path, std::stop_token stop, PassProgress* progress) {
    // Other readers are allowed, writers refused: a file being written is not digested half way.
    FileHandle file = fs::openForReading(path);
    if (!file) return std::nullopt;

    constexpr DWORD kChunk = 1 << 20;
    thread_local std::vector<unsigned char> buffer(kChunk);
    Md5Context context;
    for (;;) {
        if (stop.stop_requested()) return std::nullopt;
        DWORD got = 0;
        if (!fs::readSome(file.get(), buffer.data(), kChunk, got)) return std::nullopt;
        if (got == 0) break;
        md5Update(context, buffer.data(), got);
        if (progress) progress->add(got);
    }
    md5Final(context);
    return md5Text(context);
}
