#pragma once
// An in-memory stand-in for the window: lists, labels, timers and messages kept as data, so
// the passes can run without a display (tests and benchmarks).
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "result_list.h"
#include "slim_lock.h"
#include "window_services.h"

class MemoryList : public ResultList {
public:
    int rowCount() override;
    int appendRow(const std::string& text) override;
    int appendRows(const std::vector<std::string>& texts) override;
    int appendListed(const std::vector<ListedRow>& rows) override;
    std::string cellText(int row, int column) override;
    void setCellText(int row, int column, const std::string& text) override;
    int checkState(int row) override;
    void setCheckState(int row, int state) override;
    void deleteRow(int row) override;
    void deleteAllRows() override;
    std::vector<RowState> allRows() override;
    void setResults(const std::vector<RowResult>& results) override;

    // Column 0 of every row, top to bottom.
    std::vector<std::string> names();
    // The cell's colours as listed; none for the list's own, or a cell that does not exist.
    std::optional<CellColour> cellColour(int row, int column);

private:
    bool exists(int row) const { return row >= 0 && row < int(rows_.size()); }

    // A row with its cells' colours, which move with it.
    struct Row : RowState {
        std::optional<CellColour> colour[2];  // by column
    };

    SlimLock mutex_;
    std::vector<Row> rows_;
};

class MemoryWindow : public WindowServices {
public:
    std::string rootText(Side side) override;
    void setCountLabel(Side side, const std::string& text) override;
    void setTimerPeriod(PassTimer timer, int milliseconds) override;
    void setCaption(const std::string& text) override;
    void showMessage(const std::string& text) override;

    std::string leftRoot, rightRoot;
    std::string leftLabel, rightLabel;
    int comparePeriod = 0, copyPeriod = 0;
    std::string caption;
    std::vector<std::string> messages;
};
