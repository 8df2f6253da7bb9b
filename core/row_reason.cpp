/*
 * Turns system error codes into one-line reasons, and extends closing messages with a count of
 * failed rows, the first few of them with their reasons, and a count of entries deleted for good.
 * FailedRows gathers rows through add, and withFailedRows then reads its count and named list.
 */
#include "row_reason.h"

#include <memory>

#include "user_texts.h"

namespace {

struct LocalFreeDeleter {
    void operator()(char* text) const { LocalFree(text); }
};

}  // namespace

std::string systemReason(DWORD error) {
    char* raw = nullptr;
    DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<char*>(&raw), 0, nullptr);
    // The buffer that FormatMessageA allocated is released with LocalFree on every return path.
    std::unique_ptr<char, LocalFreeDeleter> owned(raw);
    std::string text = length && raw ? std::string(raw, length) : std::string();
    // One line in a tooltip: the system's texts end with a line break, some hold several.
    for (char& c : text) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    std::string number = std::to_string(error);
    // With no system text the reason is only the number; otherwise the number follows in brackets,
    // as in "text (5)".
    if (text.empty()) return fillIn(kSystemError, {number});
    text += " (";
    text += number;
    text += ')';
    return text;
}

std::string failedRowsLine(std::size_t count) {
    if (count == 0) return {};
    return fillIn(kFailedRows, {std::to_string(count)});
}

void FailedRows::add(const std::string& row, const std::string& reason) {
    ++count_;
    // count keeps rising past kNamed, so seven failures give a count of 7 but keep only five named
    // rows.
    if (named_.size() < kNamed) named_.emplace_back(row, reason);
}

std::string withFailedRows(const std::string& message, const FailedRows& failed) {
    if (failed.count() == 0) return message;
    std::string text = message + "\r\n" + failedRowsLine(failed.count());
    for (const auto& [row, reason] : failed.named()) {
        text += "\r\n";
        // A row with an empty reason is listed by its name alone.
        text += reason.empty() ? row : fillIn(kFailedRowReason, {row, reason});
    }
    if (failed.count() > failed.named().size()) text += "\r\n" + kMoreFailedRows.str();
    return text;
}

std::string deletedForGoodLine(std::size_t count) {
    if (count == 0) return {};
    return fillIn(kDeletedForGood, {std::to_string(count)});
}

std::string withDeletedForGood(const std::string& message, std::size_t count) {
    return count == 0 ? message : message + "\r\n" + deletedForGoodLine(count);
}
