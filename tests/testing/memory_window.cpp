/*
 * Keeps list rows and window state as plain data so passes run without a display. Every list
 * method takes the one lock, so a pass may fill rows on one thread while a test reads them on
 * another. Row indexes are checked with exists(): an index out of range is ignored by setters and
 * gives an empty text, -1 or no colour from getters. Each row carries its two cell colours, so
 * deleting a row moves its colours with it.
 */
#include "memory_window.h"

int MemoryList::rowCount() {
    std::lock_guard lock(mutex_);
    return int(rows_.size());
}

int MemoryList::appendRow(const std::string& text) {
    std::lock_guard lock(mutex_);
    // A plain row sets only its text; the other fields start at their empty or zero values and no
    // colour is set.
    rows_.push_back({{text, {}, 0, {}, {}}, {}});
    return int(rows_.size()) - 1;
}

int MemoryList::appendRows(const std::vector<std::string>& texts) {
    std::lock_guard lock(mutex_);
    // The index of the first new row; when texts is empty this equals the row count and names no
    // row.
    int first = int(rows_.size());
    rows_.reserve(rows_.size() + texts.size());
    for (const std::string& text : texts) rows_.push_back({{text, {}, 0, {}, {}}, {}});
    return first;
}

int MemoryList::appendListed(const std::vector<ListedRow>& rows) {
    std::lock_guard lock(mutex_);
    int first = int(rows_.size());
    rows_.reserve(rows_.size() + rows.size());
    for (const ListedRow& row : rows)
        rows_.push_back({{row.text, {}, 0, row.seen, {}}, {row.colour[0], row.colour[1]}});
    return first;
}

void MemoryList::setResults(const std::vector<RowResult>& results) {
    std::lock_guard lock(mutex_);
    for (const RowResult& result : results) {
        if (!exists(result.row)) continue;
        rows_[result.row].result = result.text;
        rows_[result.row].reason = result.reason;
    }
}

std::string MemoryList::cellText(int row, int column) {
    std::lock_guard lock(mutex_);
    if (!exists(row)) return {};
    if (column == 0) return rows_[row].text;
    if (column == 1) return rows_[row].result;
    return {};
}

void MemoryList::setCellText(int row, int column, const std::string& text) {
    std::lock_guard lock(mutex_);
    if (!exists(row)) return;
    if (column == 0) rows_[row].text = text;
    if (column == 1) {
        rows_[row].result = text;
        rows_[row].reason.clear();  // a reason belongs to the result it came with
    }
}

int MemoryList::checkState(int row) {
    // -1 tells a missing row apart from the 0 and 1 that setCheckState stores.
    std::lock_guard lock(mutex_);
    return exists(row) ? rows_[row].checked : -1;
}

void MemoryList::setCheckState(int row, int state) {
    std::lock_guard lock(mutex_);
    // Any nonzero state is stored as 1.
    if (exists(row)) rows_[row].checked = state ? 1 : 0;
}

void MemoryList::deleteRow(int row) {
    std::lock_guard lock(mutex_);
    // Later rows move up one, so indexes taken before the delete point one row too far.
    if (exists(row)) rows_.erase(rows_.begin() + row);
}

void MemoryList::deleteAllRows() {
    std::lock_guard lock(mutex_);
    rows_.clear();
}

std::vector<RowState> MemoryList::allRows() {
    std::lock_guard lock(mutex_);
    // Each Row is copied as its RowState part only, so colours are not returned here.
    return {rows_.begin(), rows_.end()};
}

std::vector<std::string> MemoryList::names() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> result;
    for (const RowState& row : rows_) result.push_back(row.text);
    return result;
}

std::optional<CellColour> MemoryList::cellColour(int row, int column) {
    std::lock_guard lock(mutex_);
    if (!exists(row) || column < 0 || column > 1) return std::nullopt;
    return rows_[row].colour[column];
}

std::string MemoryWindow::rootText(Side side) { return side == Side::left ? leftRoot : rightRoot; }

void MemoryWindow::setCountLabel(Side side, const std::string& text) {
    (side == Side::left ? leftLabel : rightLabel) = text;
}

void MemoryWindow::setTimerPeriod(PassTimer timer, int milliseconds) {
    (timer == PassTimer::compare ? comparePeriod : copyPeriod) = milliseconds > 0 ? milliseconds : 0;
}

void MemoryWindow::setCaption(const std::string& text) { caption = text; }

void MemoryWindow::showMessage(const std::string& text) { messages.push_back(text); }
