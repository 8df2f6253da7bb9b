#pragma once
// An in-memory stand-in for the window: lists, labels, timers and messages kept as data, so
// the passes can run without a display (tests and benchmarks).
#include <map>
#include <mutex>
#include <string>
#include <tuple>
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

private:
    bool exists(int row) const { return row >= 0 && row < int(rows_.size()); }

    SlimLock mutex_;
    std::vector<RowState> rows_;
};

class MemoryWindow : public WindowServices {
public:
    struct CellColour {
        Colour text;
        Colour back;
    };

    std::string rootText(Side side) override;
    void setCountLabel(Side side, const std::string& text) override;
    void setTimerPeriod(PassTimer timer, int milliseconds) override;
    void setCaption(const std::string& text) override;
    void showMessage(const std::string& text) override;
    void setCellColour(Side list, int row, int column, Colour text, Colour back) override;

    std::string leftRoot, rightRoot;
    std::string leftLabel, rightLabel;
    int comparePeriod = 0, copyPeriod = 0;
    std::string caption;
    std::vector<std::string> messages;
    std::map<std::tuple<Side, int, int>, CellColour> colours;
};
