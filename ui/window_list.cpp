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
        if (!rowExists(list, row)) return;
        // Grow the buffer until the text fits: paths have no fixed limit.
        for (std::size_t size = 512;; size *= 2) {
            std::string buffer(size, '\0');
            LVITEMA item{};
            item.iSubItem = column;
            item.pszText = buffer.data();
            item.cchTextMax = int(size);
            int length = int(SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item)));
            if (length < int(size) - 1 || size >= (1u << 24)) {
                buffer.resize(length);
                text = std::move(buffer);
                return;
            }
        }
    });
    return text;
}

void WindowList::setCellText(int row, int column, const std::string& text) {
    onWindowThread([&](HWND list) {
        if (!rowExists(list, row)) return;
        LVITEMA item{};
        item.iSubItem = column;
        item.pszText = const_cast<char*>(text.c_str());
        SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    });
}

int WindowList::checkState(int row) {
    int state = -1;
    onWindowThread([&](HWND list) {
        if (!rowExists(list, row)) return;
        UINT image = UINT(SendMessageA(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK)) >> 12;
        state = image == 2 ? 1 : 0;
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
        forgetRowColours(app_, list, row);
    });
}

void WindowList::deleteAllRows() {
    onWindowThread([&](HWND list) {
        SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
        forgetListColours(app_, list);
    });
}
