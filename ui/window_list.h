#pragma once
// A result list on its real list-view control. Every operation runs on the window thread
// and is complete when it returns.
#include <windows.h>

#include "result_list.h"

struct AppState;

class WindowList : public ResultList {
public:
    WindowList(AppState& app, Side side) : app_(app), side_(side) {}

    int rowCount() override;
    int appendRow(const std::string& text) override;
    int appendRows(const std::vector<std::string>& texts) override;
    std::string cellText(int row, int column) override;
    void setCellText(int row, int column, const std::string& text) override;
    int checkState(int row) override;
    void setCheckState(int row, int state) override;
    void deleteRow(int row) override;
    void deleteAllRows() override;
    std::vector<RowState> allRows() override;
    void setResults(const std::vector<RowResult>& results) override;
    void deleteRows(const std::vector<int>& ascendingRows) override;

    HWND handle() const;

private:
    template <typename Work>
    void onWindowThread(Work&& work);

    AppState& app_;
    Side side_;
};
