#pragma once
// A result list on its real list-view control. The control holds no rows of its own (it is a
// virtual list): the rows live here and the control asks for what it shows. Every operation
// runs on the window thread and is complete when it returns.
#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "controls.h"
#include "result_list.h"

class ColourHook;
class RowTips;

class WindowList : public ResultList {
public:
    // The controls are read when used: the list works once the window has made them. The
    // hook draws the rows' colours once a coloured row is listed.
    WindowList(const Controls& controls, Side side, RowTips& tips, ColourHook& colours)
        : controls_(controls), side_(side), tips_(tips), colours_(colours) {}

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
    // On the window thread: why the row reads "no"; empty for a row that reads otherwise,
    // or that does not exist.
    std::string failureReason(int row) const;
    // On the window thread: a cell's colours where they are not the list's own. From the first
    // coloured row listed on, the list's drawing is answered.
    std::optional<CellColour> cellColour(int row, int column) const;
    bool coloursAnswered() const { return coloursAnswered_; }
    std::size_t colouredCellCount() const;
    // Every colour goes, and the list's drawing is no longer answered.
    void forgetColours();

    // On the window thread: the user clicked or pressed a key in the control.
    void onClick(const NMITEMACTIVATE& click);
    void onKeyDown(const NMLVKEYDOWN& key);

private:
    template <typename Work>
    void onWindowThread(Work&& work);
    void toggleCheck(HWND list, int row);
    // The listed rows' colours taken onto the rows from first on; the list's own colours are
    // no colour. Returns whether any cell has a colour to draw.
    bool takeColours(HWND list, const std::vector<ListedRow>& listed, std::size_t first);

    // A row with its cells' colours, which move with it.
    struct ListRow : RowState {
        std::optional<CellColour> colour[2];  // by column
    };

    const Controls& controls_;
    Side side_;
    RowTips& tips_;  // hidden when the rows under it change
    ColourHook& colours_;
    std::vector<ListRow> rows_;  // touched on the window thread only
    bool coloursAnswered_ = false;
};
