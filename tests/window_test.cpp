// The real main window under Xvfb: its first state, keyboard, commands and passes.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "caption_animation.h"
#include "commands.h"
#include "compare_pass.h"
#include "control_ids.h"
#include "copy_pass.h"
#include "delete_pass.h"
#include "gui_support.h"
#include "main_window.h"
#include "memory_window.h"
#include "temp_tree.h"
#include "two_trees.h"

namespace {

using Rows = std::vector<std::string>;
constexpr std::uint64_t kTime = 132223104000000000ULL;

RECT rectIn(HWND control, HWND container) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, container, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::string columnTitle(HWND list, int column, int* width) {
    char text[64] = {};
    LVCOLUMNA c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH;
    c.pszText = text;
    c.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETCOLUMNA, column, reinterpret_cast<LPARAM>(&c));
    *width = c.cx;
    return text;
}

int systemDpi() {
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

LOGFONTA fontOf(HWND control) {
    LOGFONTA font{};
    GetObjectA(reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

// The layout's figures are those at 96 DPI; at another system DPI every one is scaled by it.
// The test command runs this test once in a prefix at 96 DPI and once in one at 144 DPI, and
// tells it which it should see.
TEST(MainWindow, FirstStateMatchesTheLayout) {
    const int dpi = systemDpi();
    if (const char* expected = std::getenv("VELLACOR_EXPECTED_DPI")) {
        ASSERT_EQ(dpi, std::atoi(expected));
    }
    auto scaled = [dpi](int pixelsAt96) { return MulDiv(pixelsAt96, dpi, 96); };
    GuiWindow gui;
    Controls& c = gui.app().controls;
    EXPECT_EQ(textOf(c.窗口), "简易Vellacor           ---Harrowfen by:b905");
    RECT outer;
    GetWindowRect(c.窗口, &outer);
    EXPECT_EQ(outer.right - outer.left, scaled(981));
    EXPECT_EQ(outer.bottom - outer.top, scaled(362));
    EXPECT_EQ(outer.left, std::max(0, (GetSystemMetrics(SM_CXSCREEN) - scaled(981)) / 2));
    EXPECT_EQ(outer.top, std::max(0, (GetSystemMetrics(SM_CYSCREEN) - scaled(362)) / 2));
    LONG style = GetWindowLongA(c.窗口, GWL_STYLE);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_EQ(GetMenu(c.窗口), nullptr);

    struct Expect {
        HWND control, container;
        int left, top, width, height;
        const char* text;
    } expected[] = {
        {c.按钮5, c.窗口, 96, 2, 88, 32, "删除左边不同"},
        {c.选择框1, c.窗口, 240, 13, 72, 16, "md5读取"},
        {c.按钮1, c.窗口, 320, 2, 72, 32, "普通对比"},
        {c.按钮4, c.窗口, 447, 2, 72, 32, "清空"},
        {c.按钮2, c.窗口, 611, 2, 72, 32, "同步到右边"},
        {c.按钮3, c.窗口, 739, 2, 88, 32, "删除右边不同"},
        {c.分组框1, c.窗口, 2, 34, 478, 290, ""},
        {c.编辑框1, c.分组框1, 6, 13, 424, 32, "D:\\Lumbrix源码项"},
        {c.按钮6, c.分组框1, 430, 14, 40, 32, "打开"},
        {c.标签1, c.分组框1, 12, 45, 209, 12, "标签"},
        {c.超级列表框1, c.分组框1, 6, 60, 464, 224, nullptr},
        {c.分组框2, c.窗口, 488, 35, 479, 290, ""},
        {c.编辑框2, c.分组框2, 6, 13, 426, 32, "F:\\Lumbrix源码项"},
        {c.按钮7, c.分组框2, 432, 12, 40, 32, "打开"},
        {c.标签2, c.分组框2, 12, 45, 209, 12, "标签"},
        {c.超级列表框2, c.分组框2, 6, 60, 464, 224, nullptr},
    };
    auto stockFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    LOGFONTA stock{};
    GetObjectA(stockFont, sizeof stock, &stock);
    for (const Expect& e : expected) {
        ASSERT_TRUE(e.control);
        const char* name = e.text ? e.text : "list";
        EXPECT_EQ(GetParent(e.control), e.container) << name;
        RECT r = rectIn(e.control, e.container);
        EXPECT_EQ(r.left, scaled(e.left)) << name;
        EXPECT_EQ(r.top, scaled(e.top)) << name;
        EXPECT_EQ(r.right - r.left, scaled(e.width)) << name;
        EXPECT_EQ(r.bottom - r.top, scaled(e.height)) << name;
        if (e.text) {
            EXPECT_EQ(textOf(e.control), e.text);
        }
        // The stock GUI font, 12 pixels high at 96 DPI; at another DPI its face, scaled.
        if (dpi == 96) {
            EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(e.control, WM_GETFONT, 0, 0)), stockFont) << name;
        }
        LOGFONTA font = fontOf(e.control);
        EXPECT_EQ(font.lfHeight, scaled(-12)) << name;
        EXPECT_STREQ(font.lfFaceName, stock.lfFaceName) << name;
        EXPECT_EQ(font.lfCharSet, stock.lfCharSet) << name;
    }
    EXPECT_EQ(SendMessageA(c.选择框1, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(gui.app().caches.md5Mode.load(), 0);
    for (HWND list : {c.超级列表框1, c.超级列表框2}) {
        EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 0);
        int width = 0;
        EXPECT_EQ(columnTitle(list, 0, &width), "文件名");
        EXPECT_EQ(width, scaled(370));
        EXPECT_EQ(columnTitle(list, 1, &width), "结果");
        EXPECT_EQ(width, scaled(50));
        EXPECT_TRUE(SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_CHECKBOXES);
    }
    EXPECT_EQ(gui.app().timerPeriod[kTimer1], 0);
    EXPECT_EQ(gui.app().timerPeriod[kTimer2], 0);
}

// The program's manifest declares system DPI awareness where Windows looks for it: without
// it, Windows would stretch the scaled window once more into a blur.
TEST(MainWindow, ProgramDeclaresSystemDpiAwareness) {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string program = self;
    program = program.substr(0, program.find_last_of('\\')) + "\\..\\ui\\Vellacor.exe";
    ACTCTXA request{};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = program.c_str();
    request.lpResourceName = MAKEINTRESOURCEA(1);  // CREATEPROCESS_MANIFEST_RESOURCE_ID;
    HANDLE context = CreateActCtxA(&request);
    ASSERT_NE(context, INVALID_HANDLE_VALUE) << program;
    wchar_t value[32] = {};
    SIZE_T written = 0;
    EXPECT_TRUE(QueryActCtxSettingsW(0, context, nullptr, L"dpiAware", value, 32, &written));
    EXPECT_EQ(std::wstring(value), L"true");
    ReleaseActCtx(context);
}

TEST(MainWindow, EscClosesFromAnEditBoxAndFromAList) {
    for (int from : {0, 1}) {
        GuiWindow gui;
        Controls& c = gui.app().controls;
        HWND target = from == 0 ? c.编辑框1 : c.超级列表框2;
        SetFocus(target);
        PostMessageA(target, WM_KEYDOWN, VK_ESCAPE, 0);
        HWND window = c.窗口;
        EXPECT_TRUE(pumpUntil(gui.app(), [&] { return !IsWindow(window); }, 5000)) << from;
    }
}

TEST(MainWindow, EnterInAnEditBoxBreaksTheLine) {
    GuiWindow gui;
    HWND edit = gui.app().controls.编辑框1;
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 2, 2);
    PostMessageA(edit, WM_CHAR, '\r', 0);
    pumpFor(gui.app(), 100);
    EXPECT_EQ(textOf(edit), "D:\r\n\\Lumbrix源码项");
}

TEST(MainWindow, TabMovesThroughTheControlsInReadingOrder) {
    GuiWindow gui;
    Controls& c = gui.app().controls;
    std::vector<HWND> order;
    HWND current = c.按钮5;
    for (int i = 0; i < 11 && current; ++i) {
        order.push_back(current);
        // Another test's window may take the foreground meanwhile; take it back for each key.
        SetForegroundWindow(c.窗口);
        SetFocus(current);
        MSG tab{current, WM_KEYDOWN, VK_TAB, 0, 0, {}};
        handleMessage(gui.app(), tab);
        current = GetFocus();
    }
    std::vector<HWND> expected = {c.按钮5, c.选择框1, c.按钮1, c.按钮4, c.按钮2, c.按钮3,
                                  c.编辑框1, c.按钮6, c.超级列表框1, c.编辑框2, c.按钮7};
    EXPECT_EQ(order, expected);
}

TEST(CaptionAnimation, TicksCycleThroughNineDotsAndKeepTheirPlace) {
    CaptionAnimation animation("Vellacor        文件对比中.");
    MemoryWindow window;
    std::vector<std::string> captions;
    for (int tick = 1; tick <= 10; ++tick) {
        onAnimationTick(animation, window);
        captions.push_back(window.caption);
    }
    EXPECT_EQ(captions[0], "Vellacor        文件对比中..");
    EXPECT_EQ(captions[8], "Vellacor        文件对比中." + std::string(9, '.'));
    EXPECT_EQ(captions[9], "Vellacor        文件对比中.");
    EXPECT_EQ(animation.tickCount, 0);
    for (int tick = 0; tick < 3; ++tick) onAnimationTick(animation, window);  // a pass that ends here
    EXPECT_EQ(animation.tickCount, 3);
    EXPECT_EQ(animation.dotText, "...");
    onAnimationTick(animation, window);  // the next pass goes on from there
    EXPECT_EQ(window.caption, "Vellacor        文件对比中.....");
}

TEST(MainWindow, TimersRestartOnlyForANewPeriod) {
    GuiWindow gui;
    WindowServices& services = gui.app().window;
    services.setTimerPeriod(PassTimer::compare, 50);
    pumpFor(gui.app(), 300);
    int ticks = gui.app().compareAnimation.tickCount;
    EXPECT_GE(ticks, 2);
    services.setTimerPeriod(PassTimer::compare, -5);
    EXPECT_EQ(gui.app().timerPeriod[kTimer1], 0);
    pumpFor(gui.app(), 200);
    EXPECT_EQ(gui.app().compareAnimation.tickCount, ticks);  // stopped: no tick after
}

class WindowPasses : public ::testing::Test {
protected:
    WindowPasses() {
        left = tree.folder("L");
        right = tree.folder("R");
        for (const char* name : {"same.txt", "sub\\same2.txt"}) {
            for (const std::string& root : {left, right}) {
                std::string path = tree.file((root + name).substr(tree.root().size()), "same");
                setLastWrite(path, kTime);
            }
        }
        tree.file("L\\only-left.txt", "l");
        tree.file("L\\newdir\\inside.txt", "i");
        tree.file("R\\only-right.txt", "r");
        gui.setRoots(left, right);
    }
    Rows rows(WindowList& list) { return columnOf(list, 0); }

    TempTree tree;
    std::string left, right;
    GuiWindow gui;
};

TEST_F(WindowPasses, ComparisonFillsBothListsAndCloses) {
    AppState& app = gui.app();
    gui.compare();
    Rows leftRows = rows(app.leftList);
    ASSERT_EQ(leftRows.size(), 3u);
    EXPECT_EQ(leftRows[0], left + "newdir\\");
    EXPECT_EQ(rows(app.rightList), Rows{right + "only-right.txt"});
    EXPECT_EQ(gui.messages.texts(), Rows{kCompareDone});
    EXPECT_EQ(textOf(app.controls.窗口), "Vellacor");
    EXPECT_EQ(textOf(app.controls.标签1), "一共4个文件");
    EXPECT_EQ(textOf(app.controls.标签2), "一共3个文件");
    EXPECT_EQ(app.timerPeriod[kTimer1], 0);
    EXPECT_TRUE(IsWindowEnabled(app.controls.按钮1));
}

TEST_F(WindowPasses, CopyThenCompareFindsNothingLeft) {
    AppState& app = gui.app();
    gui.compare();
    gui.click(app.controls.按钮2);
    EXPECT_TRUE(pumpUntil(app, [&] { return !app.passRunning; }));
    for (int r = 0; r < app.leftList.rowCount(); ++r) EXPECT_EQ(app.leftList.cellText(r, 1), "ok");
    EXPECT_TRUE(app.caches.leftFiles.empty() && app.caches.rightFiles.empty());
    EXPECT_EQ(readFile(right + "newdir\\inside.txt"), "i");
    gui.compare();
    EXPECT_EQ(app.leftList.rowCount(), 0);
    EXPECT_EQ(gui.messages.texts(), (Rows{kCompareDone, kCopyDone, kNothingToCopy}));
}

TEST_F(WindowPasses, CopyWithAnEmptyLeftListStartsNothing) {
    AppState& app = gui.app();
    std::string caption = textOf(app.controls.窗口);
    gui.click(app.controls.按钮2);
    pumpFor(app, 200);
    EXPECT_FALSE(app.passRunning);
    EXPECT_EQ(app.timerPeriod[kTimer2], 0);
    EXPECT_EQ(textOf(app.controls.窗口), caption);
    EXPECT_TRUE(gui.messages.texts().empty());
}

TEST_F(WindowPasses, DeleteButtonsActOnTheirOwnList) {
    AppState& app = gui.app();
    gui.compare();
    app.rightList.setCheckState(0, 1);
    gui.click(app.controls.按钮3);
    pumpUntil(app, [&] { return gui.messages.texts().size() == 2; });
    EXPECT_EQ(app.rightList.rowCount(), 0);
    EXPECT_FALSE(exists(right + "only-right.txt"));
    EXPECT_EQ(app.leftList.rowCount(), 3);
    EXPECT_EQ(gui.messages.texts().back(), kDeleteRightDone);
}

TEST_F(WindowPasses, ClearEmptiesListsAndCachesButKeepsLabels) {
    AppState& app = gui.app();
    gui.compare();
    gui.click(app.controls.按钮4);
    EXPECT_EQ(app.leftList.rowCount(), 0);
    EXPECT_EQ(app.rightList.rowCount(), 0);
    EXPECT_TRUE(app.caches.leftFiles.empty() && app.caches.rightFiles.empty());
    EXPECT_EQ(textOf(app.controls.标签1), "一共4个文件");
}

TEST_F(WindowPasses, CheckBoxAndDigestModeAgree) {
    AppState& app = gui.app();
    for (int expected : {1, 0, 1}) {
        gui.click(app.controls.选择框1);
        EXPECT_EQ(app.caches.md5Mode.load(), expected);
        EXPECT_EQ(SendMessageA(app.controls.选择框1, BM_GETCHECK, 0, 0), expected ? BST_CHECKED : BST_UNCHECKED);
    }
}

// What std::jthread throws when the system cannot start another thread.
[[noreturn]] void failToStartAThread() {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

TEST_F(WindowPasses, APassWhoseThreadCannotStartIsReportedAndTheWindowWorksOn) {
    AppState& app = gui.app();
    HWND window = app.controls.窗口;
    struct Case {
        PassTimer timer;
        TimerId id;
    } cases[] = {{PassTimer::compare, kTimer1}, {PassTimer::copy, kTimer2}};
    for (const Case& c : cases) {
        std::string caption = textOf(window);
        app.window.setTimerPeriod(c.timer, 20);  // as the command starts its animation
        ASSERT_TRUE(startWorker(app, c.timer, [&](PassContext&) {
            // Fails once the animation has changed the caption, as a pass failing midway.
            for (int i = 0; i < 500 && textOf(window) == caption; ++i) Sleep(10);
            failToStartAThread();
        }));
        EXPECT_FALSE(IsWindowEnabled(app.controls.按钮1));
        EXPECT_TRUE(pumpUntil(app, [&] { return !app.passRunning; }));
        EXPECT_EQ(textOf(window), caption);
        EXPECT_EQ(app.timerPeriod[c.id], 0);
        for (HWND button : {app.controls.按钮1, app.controls.按钮2, app.controls.按钮3, app.controls.按钮4, app.controls.按钮5}) {
            EXPECT_TRUE(IsWindowEnabled(button));
        }
    }
    EXPECT_EQ(gui.messages.texts(), (Rows{kWorkerFailed, kWorkerFailed}));
    gui.compare();
    EXPECT_EQ(app.leftList.rowCount(), 3);
    EXPECT_EQ(gui.messages.texts().back(), kCompareDone);
}

class LongPass : public WindowPasses {
protected:
    LongPass() {
        for (int i = 0; i < 3000; ++i) tree.file("L\\many\\d" + std::to_string(i % 50) + "\\f" + std::to_string(i) + ".txt", "x");
    }
};

TEST_F(LongPass, SecondClickDuringAComparisonLeavesCorrectLists) {
    AppState& app = gui.app();
    gui.click(app.controls.按钮1);
    ASSERT_TRUE(app.passRunning);
    gui.click(app.controls.按钮1);
    gui.click(app.controls.按钮4);
    EXPECT_TRUE(pumpUntil(app, [&] { return !app.passRunning; }, 60000));
    EXPECT_EQ(app.leftList.rowCount(), 1 + 1 + 50 + 3000 + 2);  // newdir, many, many\dN, files
    EXPECT_EQ(app.rightList.rowCount(), 1);
    EXPECT_EQ(gui.messages.texts(), Rows{kCompareDone});
}

TEST_F(LongPass, ClosingDuringAComparisonNeitherCrashesNorHangs) {
    AppState& app = gui.app();
    gui.click(app.controls.按钮1);
    ASSERT_TRUE(app.passRunning);
    DWORD start = GetTickCount();
    EXPECT_TRUE(gui.close());
    EXPECT_LT(GetTickCount() - start, 8000u);
    EXPECT_TRUE(gui.messages.texts().empty());
}

}  // namespace
