// The real main window under Xvfb: the conventions around its specified behaviour. Why a row
// reads "no", the focus after a pass, keys on buttons and lists, the pointer and taskbar
// during a pass, and a window that fits a small work area.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "compare_pass.h"
#include "control_ids.h"
#include "copy_pass.h"
#include "delete_pass.h"
#include "gui_support.h"
#include "main_window.h"
#include "row_reason.h"
#include "temp_tree.h"
#include "test_times.h"
#include "two_trees.h"

namespace {

int rowOf(ResultList& list, const std::string& text) {
    for (int r = 0; r < list.rowCount(); ++r) {
        if (list.cellText(r, 0) == text) return r;
    }
    return -1;
}

class Conventions : public ::testing::Test {
protected:
    Conventions() {
        left = tree.folder("L");
        right = tree.folder("R");
        for (const std::string& root : {left, right}) {
            std::string path = tree.file((root + "same.txt").substr(tree.root().size()), "same");
            setLastWrite(path, kTime);
        }
        tree.file("L\\a.txt", "a");
        tree.file("L\\b.txt", "b");
        tree.file("R\\only-right.txt", "r");
        gui.setRoots(left, right);
        SetForegroundWindow(gui.app().controls().窗口);
    }

    void waitForPass() {
        ASSERT_TRUE(pumpUntil(gui.app(), [&] { return !gui.app().passRunning(); }));
    }

    TempTree tree;
    std::string left, right;
    GuiWindow gui;
};

// Each copy row that reads "no" tells why: a file standing where the row's folder must be
// made, an entry gone or turned into a folder since the comparison. The reason shows in a tip
// when the real pointer rests on the row, on its name or its result, and nowhere over a row
// that reads "ok"; the closing message counts the rows and names each with its reason.
TEST_F(Conventions, CopyRowsThatReadNoTellWhy) {
    tree.file("L\\newdir\\inside.txt", "i");
    tree.file("R\\newdir", "a file where the left has a folder");
    tree.file("L\\gone.txt", "g");
    tree.file("L\\turned.txt", "t");
    MainWindow& app = gui.app();
    gui.compare();
    ASSERT_NE(rowOf(app.leftList(), left + "newdir\\inside.txt"), -1);
    removeTree(left + "gone.txt");
    removeTree(left + "turned.txt");
    tree.folder("L\\turned.txt");
    gui.click(app.controls().按钮2);
    waitForPass();

    struct Case {
        std::string row;
        std::string reason;
    } cases[] = {
        {left + "newdir\\inside.txt", "文件夹的位置上已有一个同名文件：" + right + "newdir"},
        {left + "gone.txt", "比较之后，该条目已不在原处。"},
        {left + "turned.txt", "比较之后，该文件已变成文件夹。"},
    };
    HWND list = app.controls().超级列表框1;
    int ok = rowOf(app.leftList(), left + "a.txt");
    EXPECT_EQ(app.leftList().cellText(ok, 1), "ok");
    std::vector<std::pair<int, std::string>> named;  // by row, as the message names them
    for (const Case& c : cases) {
        int row = rowOf(app.leftList(), c.row);
        ASSERT_NE(row, -1) << c.row;
        EXPECT_EQ(app.leftList().cellText(row, 1), "no") << c.row;
        EXPECT_EQ(tipOverCell(app, list, row, 0), c.reason) << c.row;
        // Moving on to a row that reads "ok" takes the tip away, and none comes.
        EXPECT_EQ(tipOverCell(app, list, ok, 0), "") << c.row;
        named.emplace_back(row, c.row + "：" + c.reason);
    }
    int first = rowOf(app.leftList(), cases[0].row);
    EXPECT_EQ(tipOverCell(app, list, first, 1), cases[0].reason) << "on its result";
    EXPECT_EQ(tipOverCell(app, list, ok, 1), "");
    // The folder row that could not be made keeps its text, as before, and has no tip.
    int folder = rowOf(app.leftList(), left + "newdir\\");
    EXPECT_EQ(app.leftList().cellText(folder, 1), "");
    EXPECT_EQ(tipOverCell(app, list, folder, 0), "");
    std::sort(named.begin(), named.end());
    std::string message = kCopyDone.str() + "\r\n" + failedRowsLine(3);
    for (const auto& [row, line] : named) message += "\r\n" + line;
    EXPECT_EQ(gui.messages.texts(), (Rows{kCompareDone, message}));
    EXPECT_EQ(failedRowsLine(3), "其中3行为 no，鼠标停在该行上可看原因。");
}

// Passes where every row reads "ok" close with their message alone; a delete whose entry went
// since the comparison gains the line, naming the row with its reason, and the row's tip
// gives the reason in the right list too.
TEST_F(Conventions, ClosingLineOnlyWhenSomeRowsReadNo) {
    MainWindow& app = gui.app();
    gui.compare();
    gui.click(app.controls().按钮2);
    waitForPass();
    EXPECT_EQ(columnOf(app.leftList(), 1), Rows(2, "ok"));
    app.rightList().setCheckState(0, 1);
    gui.click(app.controls().按钮3);
    waitForPass();
    EXPECT_EQ(app.rightList().rowCount(), 0);

    tree.file("R\\extra.txt", "e");
    gui.click(app.controls().按钮4);
    gui.compare();
    int extra = rowOf(app.rightList(), right + "extra.txt");
    ASSERT_NE(extra, -1);
    app.rightList().setCheckState(extra, 1);
    removeTree(right + "extra.txt");
    gui.click(app.controls().按钮3);
    waitForPass();
    EXPECT_EQ(app.rightList().cellText(extra, 1), "no");
    EXPECT_EQ(tipOverCell(app, app.controls().超级列表框2, extra, 0), "比较之后，该条目已不在原处。");
    Rows expected{kCompareDone, kCopyDone, kDeleteRightDone, kNothingToCopy,
                  kDeleteRightDone.str() + "\r\n" + failedRowsLine(1) + "\r\n" + right +
                      "extra.txt：比较之后，该条目已不在原处。"};
    EXPECT_EQ(gui.messages.texts(), expected);
}

// After a pass and its closing message the focus is back on the control that had it, be it
// the button that started the pass (disabled meanwhile) or an edit box.
TEST_F(Conventions, FocusReturnsAfterAPassAndItsMessage) {
    MainWindow& app = gui.app();
    const Controls& c = app.controls();
    gui.compare();
    struct Case {
        HWND focus;
        HWND command;
        int id;
    } cases[] = {
        {c.按钮1, c.按钮1, kIdCompare},
        {c.编辑框2, c.按钮1, kIdCompare},
        {c.按钮2, c.按钮2, kIdCopy},
        {c.超级列表框2, c.按钮3, kIdDeleteRight},
    };
    std::size_t messages = gui.messages.texts().size();
    for (const Case& k : cases) {
        if (k.id == kIdCompare) gui.click(c.按钮4);  // the copy emptied the caches; start afresh
        if (k.id == kIdDeleteRight) app.rightList().setCheckState(0, 1);
        SetForegroundWindow(c.窗口);
        SetFocus(k.focus);
        ASSERT_EQ(GetFocus(), k.focus);
        // As the control would report a click, without moving the focus to it.
        SendMessageA(c.窗口, WM_COMMAND, MAKEWPARAM(k.id, BN_CLICKED), reinterpret_cast<LPARAM>(k.command));
        waitForPass();
        pumpFor(app, 50);
        EXPECT_EQ(gui.messages.texts().size(), ++messages) << k.id;
        EXPECT_EQ(GetFocus(), k.focus) << "after the pass of " << k.id;
    }
}

// Enter and Space on a focused push button press it; Enter in an edit box still breaks the line.
TEST_F(Conventions, EnterOrSpaceOnAFocusedButtonPressesIt) {
    MainWindow& app = gui.app();
    const Controls& c = app.controls();
    for (WORD key : {WORD(VK_RETURN), WORD(VK_SPACE)}) {
        gui.compare();
        ASSERT_GT(app.leftList().rowCount(), 0);
        SetForegroundWindow(c.窗口);
        SetFocus(c.按钮4);  // 清空
        pressKeys({key});
        EXPECT_TRUE(pumpUntil(
            app, [&] { return app.leftList().rowCount() == 0; }, 3000))
            << key;
        EXPECT_EQ(app.rightList().rowCount(), 0) << key;
    }
    SetFocus(c.编辑框1);
    SendMessageA(c.编辑框1, EM_SETSEL, 2, 2);
    pressKeys({VK_RETURN});
    pumpUntil(
        app, [&] { return textOf(c.编辑框1) != left; }, 3000);
    EXPECT_EQ(textOf(c.编辑框1), left.substr(0, 2) + "\r\n" + left.substr(2));
    EXPECT_TRUE(IsWindow(c.窗口));
}

// Watches the thread's menus: notes where a popup opened and closes it at once.
class MenuWatch {
public:
    MenuWatch() {
        self = this;
        hook_ = SetWindowsHookExA(WH_CALLWNDPROC, &MenuWatch::onMessage, nullptr, GetCurrentThreadId());
    }
    ~MenuWatch() {
        UnhookWindowsHookEx(hook_);
        self = nullptr;
    }
    int opened = 0;
    RECT where{};

private:
    static LRESULT CALLBACK onMessage(int code, WPARAM wParam, LPARAM lParam) {
        auto* sent = reinterpret_cast<CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && self && sent->message == WM_ENTERIDLE && sent->wParam == MSGF_MENU) {
            ++self->opened;
            GetWindowRect(reinterpret_cast<HWND>(sent->lParam), &self->where);
            EndMenu();
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline MenuWatch* self = nullptr;
    HHOOK hook_;
};

// Shift+F10 and the context-menu key on a list open its selection menu below the focused row,
// acting on that list.
TEST_F(Conventions, KeyboardOpensTheListMenuAtTheFocusedRow) {
    MainWindow& app = gui.app();
    const Controls& c = app.controls();
    tree.file("R\\more1.txt", "1");
    tree.file("R\\more2.txt", "2");
    gui.compare();
    ASSERT_EQ(app.rightList().rowCount(), 3);
    HWND list = c.超级列表框2;
    LVITEMA focused{};
    focused.stateMask = focused.state = LVIS_FOCUSED | LVIS_SELECTED;
    SendMessageA(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&focused));
    RECT label{};
    label.left = LVIR_LABEL;
    SendMessageA(list, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&label));
    POINT below{label.left, label.bottom};
    ClientToScreen(list, &below);
    struct Case {
        std::initializer_list<WORD> keys;
        const char* name;
    } cases[] = {{{VK_SHIFT, VK_F10}, "Shift+F10"}, {{VK_APPS}, "context-menu key"}};
    for (const Case& k : cases) {
        app.setMenuTarget(std::nullopt);
        MenuWatch watch;
        SetForegroundWindow(c.窗口);
        SetFocus(list);
        pressKeys(k.keys);
        EXPECT_TRUE(pumpUntil(
            app, [&] { return watch.opened > 0; }, 3000))
            << k.name;
        pumpFor(app, 50);
        EXPECT_EQ(watch.opened, 1) << k.name;
        EXPECT_EQ(app.menuTarget(), Side::right) << k.name;
        EXPECT_EQ(watch.where.left, below.x) << k.name;
        EXPECT_EQ(watch.where.top, below.y) << k.name;
    }
}

// While a pass runs the pointer over the window, controls included, is the working-in-the-
// background one, and the taskbar button shows progress; both end with the pass. The copy
// counts its rows, a digest the bytes it reads.
TEST_F(Conventions, PointerAndTaskbarDuringAPass) {
    for (int i = 0; i < 3000; ++i)
        tree.file("L\\many\\d" + std::to_string(i % 50) + "\\f" + std::to_string(i) + ".txt", "x");
    MainWindow& app = gui.app();
    const Controls& c = app.controls();
    HCURSOR busy = LoadCursorA(nullptr, IDC_APPSTARTING);
    auto pointerOver = [&](HWND control) {
        SetCursor(nullptr);
        SendMessageA(control, WM_SETCURSOR, WPARAM(control), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    };
    for (HWND button : {c.按钮1, c.按钮2}) {
        gui.click(button);
        ASSERT_TRUE(app.passRunning());
        int seenBusy = 0, seenTaskbar = 0;
        while (app.passRunning()) {
            bool busyNow = pointerOver(c.超级列表框1) == busy && pointerOver(c.窗口) == busy;
            bool taskbarNow = app.taskbar().state() == TBPF_INDETERMINATE || app.taskbar().state() == TBPF_NORMAL;
            pumpFor(app, 20);
            if (app.passRunning()) seenBusy += busyNow, seenTaskbar += taskbarNow;
        }
        EXPECT_GT(seenBusy, 0);
        EXPECT_GT(seenTaskbar, 0);
        EXPECT_NE(pointerOver(c.超级列表框1), busy);
        EXPECT_NE(pointerOver(c.编辑框1), busy);
        EXPECT_EQ(app.taskbar().state(), TBPF_NOPROGRESS);
    }
    int rows = app.leftList().rowCount();
    EXPECT_EQ(app.progress().total.load(), std::uint64_t(rows));
    EXPECT_EQ(app.progress().done.load(), std::uint64_t(rows));

    // A digest: after the copy every left file (same.txt, a.txt, b.txt and the 3000 of one
    // byte) has its counterpart, and each pair is read once a side.
    gui.click(c.选择框1);
    gui.compare();
    EXPECT_EQ(app.progress().total.load(), 2u * (4 + 1 + 1 + 3000));
    EXPECT_EQ(app.progress().done.load(), app.progress().total.load());
}

// A window the system DPI would make larger than the work area is scaled down until it fits,
// centred; on a work area as large as the window nothing changes.
TEST(FitsTheScreen, WindowScaledDownToTheWorkArea) {
    RECT original{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &original, 0));
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    for (SIZE room : {SIZE{1280, 1024}, SIZE{800, 600}}) {
        RECT area{0, 0, room.cx, room.cy};
        ASSERT_TRUE(SystemParametersInfoA(SPI_SETWORKAREA, 0, &area, 0));
        RECT got{};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &got, 0);
        ASSERT_EQ(got.right, room.cx) << "the work area cannot be set here";
        // The largest scale up to the system's at which the window fits.
        int fitted = dpi;
        while (MulDiv(981, fitted, 96) > room.cx || MulDiv(362, fitted, 96) > room.cy) --fitted;
        {
            GuiWindow gui;
            const Controls& c = gui.app().controls();
            RECT outer;
            GetWindowRect(c.窗口, &outer);
            EXPECT_EQ(outer.right - outer.left, MulDiv(981, fitted, 96)) << room.cx;
            EXPECT_EQ(outer.bottom - outer.top, MulDiv(362, fitted, 96)) << room.cx;
            EXPECT_GE(outer.left, 0);
            EXPECT_LE(outer.right, room.cx);
            EXPECT_LE(outer.bottom, room.cy);
            // Every control scaled alike: the right list keeps its place in its group box.
            RECT list;
            GetWindowRect(c.超级列表框2, &list);
            MapWindowPoints(nullptr, c.分组框2, reinterpret_cast<POINT*>(&list), 2);
            EXPECT_EQ(list.left, MulDiv(6, fitted, 96));
            EXPECT_EQ(list.right - list.left, MulDiv(464, fitted, 96));
            if (fitted == 96) EXPECT_EQ(outer.right - outer.left, 981);
        }
    }
    SystemParametersInfoA(SPI_SETWORKAREA, 0, &original, 0);
}

}  // namespace
