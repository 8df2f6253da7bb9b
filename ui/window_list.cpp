#include "window_list.h"

#include <commctrl.h>

#include <algorithm>

#include "app_state.h"
#include "cell_colours.h"
#include "ui_thread.h"

namespace {

bool rowExists(HWND list, int row) {
    return row >= 0 && row < int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
}

int insertRow(HWND list, int at, const std::string& text) {
    LVITEMA item{};
    // Unchecked from the start: setting the check box afterwards would cost a second update.
    item.mask = LVIF_TEXT | LVIF_STATE;
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(1);
    item.iItem = at;
    item.pszText = const_cast<char*>(text.c_str());
    return int(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

// The cell's text, read into buffer, which grows until the text fits: paths have no fixed
// limit.
std::string readCell(HWND list, int row, int column, std::string& buffer) {
    if (buffer.size() < 512) buffer.resize(512);
    for (;;) {
        LVITEMA item{};
        item.iSubItem = column;
        item.pszText = buffer.data();
        item.cchTextMax = int(buffer.size());
        int length = int(SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item)));
        if (length < int(buffer.size()) - 1 || buffer.size() >= (1u << 24)) return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

std::string readCell(HWND list, int row, int column) {
    std::string buffer;
    return readCell(list, row, column, buffer);
}

void writeCell(HWND list, int row, int column, const std::string& text) {
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = const_cast<char*>(text.c_str());
    SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
}

int checkStateOf(HWND list, int row) {
    UINT image = UINT(SendMessageA(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK)) >> 12;
    return image == 2 ? 1 : 0;
}

}  // namespace

HWND WindowList::handle() const {
    return side_ == Side::left ? app_.controls.超级列表框1 : app_.controls.超级列表框2;
}

template <typename Work>
void WindowList::onWindowThread(Work&& work) {
    runOnWindowThread(app_.controls.窗口, [&] {
        HWND list = handle();
        if (list && IsWindow(list)) work(list);
    });
}

int WindowList::rowCount() {
    int count = 0;
    onWindowThread([&](HWND list) { count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); });
    return count;
}

int WindowList::appendRow(const std::string& text) {
    int row = -1;
    onWindowThread([&](HWND list) { row = insertRow(list, int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)), text); });
    return row;
}

int WindowList::appendRows(const std::vector<std::string>& texts) {
    // Rows go in batches, each with one repaint rather than one per row; between batches
    // the window thread answers whatever else waits for it.
    constexpr std::size_t kBatch = 2000;
    int first = -1;
    for (std::size_t start = 0; start < texts.size() || start == 0; start += kBatch) {
        std::size_t end = std::min(texts.size(), start + kBatch);
        onWindowThread([&](HWND list) {
            int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
            if (start == 0) first = count;
            SendMessageA(list, WM_SETREDRAW, FALSE, 0);
            SendMessageA(list, LVM_SETITEMCOUNT, count + (end - start), LVSICF_NOINVALIDATEALL);
            for (std::size_t i = start; i < end; ++i) {
                if (insertRow(list, count, texts[i]) >= 0) ++count;
            }
            SendMessageA(list, WM_SETREDRAW, TRUE, 0);
            InvalidateRect(list, nullptr, TRUE);
        });
        if (end == texts.size()) break;
    }
    return first;
}

std::string WindowList::cellText(int row, int column) {
    std::string text;
    onWindowThread([&](HWND list) {
        if (rowExists(list, row)) text = readCell(list, row, column);
    });
    return text;
}

std::vector<RowState> WindowList::allRows() {
    std::vector<RowState> rows;
    onWindowThread([&](HWND list) {
        int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        rows.reserve(count);
        std::string buffer;
        for (int row = 0; row < count; ++row) {
            rows.push_back({readCell(list, row, 0, buffer), readCell(list, row, 1, buffer), checkStateOf(list, row)});
        }
    });
    return rows;
}

void WindowList::setResults(const std::vector<RowResult>& results) {
    if (results.empty()) return;
    onWindowThread([&](HWND list) {
        int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        SendMessageA(list, WM_SETREDRAW, FALSE, 0);
        for (const RowResult& result : results) {
            if (result.row >= 0 && result.row < count) writeCell(list, result.row, 1, result.text);
        }
        SendMessageA(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
    });
}

void WindowList::deleteRows(const std::vector<int>& ascendingRows) {
    if (ascendingRows.empty()) return;
    onWindowThread([&](HWND list) {
        int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        SendMessageA(list, WM_SETREDRAW, FALSE, 0);
        if (int(ascendingRows.size()) == count) {
            SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
            app_.colours.cellColourRegistry.forgetList(list);
        } else {
            // From the bottom up, so that each removal moves only the rows kept below it.
            for (auto row = ascendingRows.rbegin(); row != ascendingRows.rend(); ++row) {
                if (*row >= 0 && *row < count) SendMessageA(list, LVM_DELETEITEM, *row, 0);
            }
            app_.colours.cellColourRegistry.removeRows(list, ascendingRows);
        }
        SendMessageA(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
    });
}

void WindowList::setCellText(int row, int column, const std::string& text) {
    onWindowThread([&](HWND list) {
        if (rowExists(list, row)) writeCell(list, row, column, text);
    });
}

int WindowList::checkState(int row) {
    int state = -1;
    onWindowThread([&](HWND list) {
        if (rowExists(list, row)) state = checkStateOf(list, row);
    });
    return state;
}

void WindowList::setCheckState(int row, int state) {
    onWindowThread([&](HWND list) {
        if (!rowExists(list, row)) return;
        LVITEMA item{};
        item.stateMask = LVIS_STATEIMAGEMASK;
        item.state = INDEXTOSTATEIMAGEMASK(state ? 2 : 1);
        SendMessageA(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
    });
}

void WindowList::deleteRow(int row) {
    onWindowThread([&](HWND list) {
        if (!rowExists(list, row)) return;
        SendMessageA(list, LVM_DELETEITEM, row, 0);
        app_.colours.cellColourRegistry.removeRows(list, {row});
    });
}

void WindowList::deleteAllRows() {
    onWindowThread([&](HWND list) {
        SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
        app_.colours.cellColourRegistry.forgetList(list);
    });
}
