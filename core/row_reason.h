#pragma once
// Why a row reads "no": the system's own words where a system call failed, the program's
// otherwise; and the line a closing message gains when some rows read "no".
#include <windows.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// The system's text for an error code, on one line (FormatMessage); its number when the
// system has no text for it.
std::string systemReason(DWORD error);

// The same for GetLastError(), read at once.
inline std::string lastErrorReason() { return systemReason(GetLastError()); }

// The rows of a pass that read "no": how many, and the first few with why, which the
// closing message names (so that the reasons reach a user without a mouse too).
class FailedRows {
public:
    static constexpr std::size_t kNamed = 5;

    void add(const std::string& row, const std::string& reason);
    std::size_t count() const { return count_; }
    // The first kNamed rows, each with its reason.
    const std::vector<std::pair<std::string, std::string>>& named() const { return named_; }

private:
    std::size_t count_ = 0;
    std::vector<std::pair<std::string, std::string>> named_;
};

// The line below a copy's or a delete's closing message when count rows read "no"; empty
// for 0, so that a pass where every row reads "ok" closes with its message alone.
std::string failedRowsLine(std::size_t count);

// The closing message, then, when some rows read "no", that line and below it the first few
// of them with their reasons, one a line, and "……" when there are more.
std::string withFailedRows(const std::string& message, const FailedRows& failed);

// The line below a delete's closing message when count entries of a delete into the Recycle
// Bin went off the disk instead (no bin on their volume, a name the shell cannot take, a bin
// that cannot be made); empty for 0.
std::string deletedForGoodLine(std::size_t count);

// The closing message with that line below it, when there is one.
std::string withDeletedForGood(const std::string& message, std::size_t count);
