#pragma once
// A result list on its real list-view control. The control holds no rows of its own (it is a
// virtual list): the rows live here and the control asks for what it shows. Every operation
// runs on the window thread and is complete when it returns.
#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "result_list.h"

struct AppState;

class WindowList : public ResultList {
public:
    WindowList(AppState& app, Side side) : app_(app), side_(side) {}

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
    void deleteRows(const std::vector<int>& ascendingRows) override;

    HWND handle() const;

    // On the window thread: the control asks for a cell's text or a row's check box.
    void answerDisplayInfo(NMLVDISPINFOA& info);
    // On the window thread: the user clicked or pressed a key in the control.
    void onClick(const NMITEMACTIVATE& click);
    void onKeyDown(const NMLVKEYDOWN& key);

private:
    template <typename Work>
    void onWindowThread(Work&& work);
    void toggleCheck(HWND list, int row);

    AppState& app_;
    Side side_;
    std::vector<RowState> rows_;  // touched on the window thread only
};
