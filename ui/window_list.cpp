#include "window_list.h"

#include <algorithm>
#include <climits>

#include "cell_colours.h"
#include "row_tips.h"
#include "ui_thread.h"

namespace {

// The control shows count rows; only what is on screen is drawn again.
void showCount(HWND list, std::size_t count) {
    SendMessageA(list, LVM_SETITEMCOUNT, WPARAM(count), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    InvalidateRect(list, nullptr, TRUE);
}

// The rows on screen now: only a change there needs drawing.
bool onScreen(HWND list, int row) {
    int top = int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
    int page = int(SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0));
    return row >= top && row <= top + page;
}

// A changed row is drawn again when the window thread is next idle, and only when it is on
// screen: results coming in for rows below the fold cost no drawing at all.
void redrawRow(HWND list, int row) {
    if (onScreen(list, row)) SendMessageA(list, LVM_REDRAWITEMS, row, row);
}

}  // namespace

HWND WindowList::handle() const { return controls_.side(side_).list; }

template <typename Work>
void WindowList::onWindowThread(Work&& work) {
    runOnWindowThread(controls_.窗口, [&] {
        HWND list = handle();
        if (list && IsWindow(list)) work(list);
    });
}

int WindowList::rowCount() {
    int count = 0;
    onWindowThread([&](HWND) { count = int(rows_.size()); });
    return count;
}

int WindowList::appendRow(const std::string& text) { return appendRows({text}); }

int WindowList::appendRows(const std::vector<std::string>& texts) {
    int first = -1;
    onWindowThread([&](HWND list) {
        first = int(rows_.size());
        rows_.reserve(rows_.size() + texts.size());
        for (const std::string& text : texts) rows_.push_back({{text, {}, 0, {}, {}}, {}});
        showCount(list, rows_.size());
    });
    return first;
}

int WindowList::appendListed(const std::vector<ListedRow>& rows) {
    int first = -1;
    onWindowThread([&](HWND list) {
        first = int(rows_.size());
        rows_.reserve(rows_.size() + rows.size());
        for (const ListedRow& row : rows) rows_.push_back({{row.text, {}, 0, row.seen, {}}, {}});
        bool coloured = takeColours(list, rows, std::size_t(first));
        showCount(list, rows_.size());
        if (coloured) {
            // Hidden and shown again, so that the list is drawn anew with its colours.
            ShowWindow(list, SW_HIDE);
            ShowWindow(list, SW_SHOW);
        }
    });
    return first;
}

bool WindowList::takeColours(HWND list, const std::vector<ListedRow>& listed, std::size_t first) {
    bool any = std::any_of(listed.begin(), listed.end(),
                           [](const ListedRow& row) { return row.colour[0].has_value() || row.colour[1].has_value(); });
    if (!any) return false;
    colours_.install(controls_.窗口);
    coloursAnswered_ = true;
    CellColour own{Colour(SendMessageA(list, LVM_GETTEXTCOLOR, 0, 0)),
                   Colour(SendMessageA(list, LVM_GETBKCOLOR, 0, 0))};
    for (std::size_t i = 0; i < listed.size(); ++i) {
        for (int column = 0; column < 2; ++column) {
            const std::optional<CellColour>& colour = listed[i].colour[column];
            if (colour && *colour != own) rows_[first + i].colour[column] = colour;
        }
    }
    return true;
}

std::string WindowList::cellText(int row, int column) {
    std::string text;
    onWindowThread([&](HWND) {
        if (row < 0 || row >= int(rows_.size())) return;
        if (column == 0) text = rows_[row].text;
        if (column == 1) text = rows_[row].result;
    });
    return text;
}

void WindowList::setCellText(int row, int column, const std::string& text) {
    onWindowThread([&](HWND list) {
        if (row < 0 || row >= int(rows_.size()) || column < 0 || column > 1) return;
        (column == 0 ? rows_[row].text : rows_[row].result) = text;
        if (column == 1) rows_[row].reason.clear();  // a reason belongs to the result it came with
        redrawRow(list, row);
    });
}

int WindowList::checkState(int row) {
    int state = -1;
    onWindowThread([&](HWND) {
        if (row >= 0 && row < int(rows_.size())) state = rows_[row].checked;
    });
    return state;
}

void WindowList::setCheckState(int row, int state) {
    onWindowThread([&](HWND list) {
        if (row < 0 || row >= int(rows_.size())) return;
        rows_[row].checked = state ? 1 : 0;
        redrawRow(list, row);
    });
}

void WindowList::deleteRow(int row) { deleteRows({row}); }

void WindowList::deleteAllRows() {
    onWindowThread([&](HWND list) {
        tips_.hide();  // its row is gone
        std::vector<ListRow>().swap(rows_);
        SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
        InvalidateRect(list, nullptr, TRUE);
    });
}

std::vector<RowState> WindowList::allRows() {
    std::vector<RowState> rows;
    onWindowThread([&](HWND) { rows.assign(rows_.begin(), rows_.end()); });
    return rows;
}

void WindowList::setResults(const std::vector<RowResult>& results) {
    if (results.empty()) return;
    onWindowThread([&](HWND list) {
        int top = int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
        int last = top + int(SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0));
        int first = INT_MAX, end = -1;  // the changed rows on screen
        for (const RowResult& result : results) {
            if (result.row < 0 || result.row >= int(rows_.size())) continue;
            rows_[result.row].result = result.text;
            rows_[result.row].reason = result.reason;
            if (result.row >= top && result.row <= last)
                first = std::min(first, result.row), end = std::max(end, result.row);
        }
        if (end >= 0) SendMessageA(list, LVM_REDRAWITEMS, first, end);
    });
}

void WindowList::deleteRows(const std::vector<int>& ascendingRows) {
    if (ascendingRows.empty()) return;
    onWindowThread([&](HWND list) {
        std::vector<int> rows;
        for (int row : ascendingRows) {
            if (row >= 0 && row < int(rows_.size()) && (rows.empty() || row > rows.back())) rows.push_back(row);
        }
        if (rows.empty()) return;
        tips_.hide();  // the rows move up under the pointer
        // One pass: every kept row moves up past the removed ones above it.
        std::size_t kept = rows.front(), next = 0;
        for (std::size_t row = rows.front(); row < rows_.size(); ++row) {
            if (next < rows.size() && int(row) == rows[next]) {
                ++next;
                continue;
            }
            rows_[kept++] = std::move(rows_[row]);
        }
        rows_.resize(kept);
        // The control's selection and focus follow the rows only when told row by row; they
        // are dropped instead, as a removal of many rows leaves nothing they meant.
        SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
        showCount(list, rows_.size());
    });
}

void WindowList::answerDisplayInfo(NMLVDISPINFOA& info) {
    int row = info.item.iItem;
    if (row < 0 || row >= int(rows_.size())) return;
    const RowState& state = rows_[row];
    if (info.item.mask & LVIF_TEXT) {
        // The control reads the text at once; pointing at the row's own text spares a copy
        // and a length limit.
        const std::string& text = info.item.iSubItem == 0 ? state.text : state.result;
        info.item.pszText = const_cast<char*>(info.item.iSubItem <= 1 ? text.c_str() : "");
    }
    if (info.item.mask & LVIF_STATE) {
        info.item.state = (info.item.state & ~LVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(state.checked ? 2 : 1);
        info.item.stateMask |= LVIS_STATEIMAGEMASK;
    }
}

std::string WindowList::failureReason(int row) const {
    if (row < 0 || row >= int(rows_.size()) || rows_[row].result != "no") return {};
    return rows_[row].reason;
}

std::optional<CellColour> WindowList::cellColour(int row, int column) const {
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column > 1) return std::nullopt;
    return rows_[row].colour[column];
}

std::size_t WindowList::colouredCellCount() const {
    std::size_t count = 0;
    for (const ListRow& row : rows_)
        count += std::size_t(row.colour[0].has_value()) + std::size_t(row.colour[1].has_value());
    return count;
}

void WindowList::forgetColours() {
    for (ListRow& row : rows_) row.colour[0] = row.colour[1] = std::nullopt;
    coloursAnswered_ = false;
}

void WindowList::toggleCheck(HWND list, int row) {
    if (row < 0 || row >= int(rows_.size())) return;
    rows_[row].checked = rows_[row].checked ? 0 : 1;
    redrawRow(list, row);
}

void WindowList::onClick(const NMITEMACTIVATE& click) {
    LVHITTESTINFO hit{};
    hit.pt = click.ptAction;
    int row = int(SendMessageA(handle(), LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (row >= 0 && (hit.flags & LVHT_ONITEMSTATEICON)) toggleCheck(handle(), row);
}

void WindowList::onKeyDown(const NMLVKEYDOWN& key) {
    if (key.wVKey != VK_SPACE) return;
    int row = int(SendMessageA(handle(), LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED));
    toggleCheck(handle(), row);
}
