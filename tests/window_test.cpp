// The real main window under Xvfb: its first state, keyboard, commands and passes.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "caption_animation.h"
#include "compare_pass.h"
#include "control_ids.h"
#include "copy_pass.h"
#include "delete_pass.h"
#include "fat_volume.h"
#include "gui_support.h"
#include "main_window.h"
#include "memory_window.h"
#include "pass_roots.h"
#include "row_reason.h"
#include "temp_tree.h"
#include "test_times.h"
#include "two_trees.h"
#include "volume_kind.h"

namespace {

// The system's code page here is 936, whichever the process runs in.
constexpr BYTE kSystemCharset = GB2312_CHARSET;

// Whether the caption stays as it is for longer than the slower animation's tick: no
// animation runs.
bool captionStays(MainWindow& app) {
    std::string before = textOf(app.controls().窗口);
    pumpFor(app, 300);
    return textOf(app.controls().窗口) == before;
}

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
    const Controls& c = gui.app().controls();
    EXPECT_EQ(textOf(c.窗口), ansi("简易Vellacor           ---Harrowfen by:b905"));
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
        std::optional<std::string> text;  // none for a list
    } expected[] = {
        {c.按钮5, c.窗口, 96, 2, 88, 32, ansi("删除左边不同")},
        {c.选择框1, c.窗口, 240, 13, 72, 16, ansi("md5读取")},
        {c.按钮1, c.窗口, 320, 2, 72, 32, ansi("普通对比")},
        {c.按钮4, c.窗口, 447, 2, 72, 32, ansi("清空")},
        {c.按钮2, c.窗口, 611, 2, 72, 32, ansi("同步到右边")},
        {c.按钮3, c.窗口, 739, 2, 88, 32, ansi("删除右边不同")},
        {c.分组框1, c.窗口, 2, 34, 478, 290, ""},
        {c.编辑框1, c.分组框1, 6, 13, 424, 32, ansi("D:\\Lumbrix源码项")},
        {c.按钮6, c.分组框1, 430, 14, 40, 32, ansi("打开")},
        {c.标签1, c.分组框1, 12, 45, 209, 12, ansi("标签")},
        {c.超级列表框1, c.分组框1, 6, 60, 464, 224, std::nullopt},
        {c.分组框2, c.窗口, 488, 35, 479, 290, ""},
        {c.编辑框2, c.分组框2, 6, 13, 426, 32, ansi("F:\\Lumbrix源码项")},
        {c.按钮7, c.分组框2, 432, 12, 40, 32, ansi("打开")},
        {c.标签2, c.分组框2, 12, 45, 209, 12, ansi("标签")},
        {c.超级列表框2, c.分组框2, 6, 60, 464, 224, std::nullopt},
    };
    auto stockFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    LOGFONTA stock{};
    GetObjectA(stockFont, sizeof stock, &stock);
    for (const Expect& e : expected) {
        ASSERT_TRUE(e.control);
        std::string name = e.text.value_or("list");
        EXPECT_EQ(GetParent(e.control), e.container) << name;
        RECT r = rectIn(e.control, e.container);
        EXPECT_EQ(r.left, scaled(e.left)) << name;
        EXPECT_EQ(r.top, scaled(e.top)) << name;
        EXPECT_EQ(r.right - r.left, scaled(e.width)) << name;
        EXPECT_EQ(r.bottom - r.top, scaled(e.height)) << name;
        if (e.text) {
            EXPECT_EQ(textOf(e.control), *e.text);
        }
        // The stock GUI font, 12 pixels high at 96 DPI; at another DPI its face, scaled. It
        // draws the system's characters (GB2312) also where Wine made the stock font for the
        // process's UTF-8 code page, a Western character set.
        if (dpi == 96 && stock.lfCharSet == kSystemCharset) {
            EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(e.control, WM_GETFONT, 0, 0)), stockFont) << name;
        }
        LOGFONTA font = fontOf(e.control);
        EXPECT_EQ(font.lfHeight, scaled(-12)) << name;
        EXPECT_STREQ(font.lfFaceName, stock.lfFaceName) << name;
        EXPECT_EQ(font.lfCharSet, kSystemCharset) << name;
    }
    EXPECT_EQ(SendMessageA(c.选择框1, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(gui.app().caches().md5Mode.load(), 0);
    for (HWND list : {c.超级列表框1, c.超级列表框2}) {
        EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 0);
        int width = 0;
        EXPECT_EQ(columnTitle(list, 0, &width), ansi("文件名"));
        EXPECT_EQ(width, scaled(370));
        EXPECT_EQ(columnTitle(list, 1, &width), ansi("结果"));
        EXPECT_EQ(width, scaled(50));
        EXPECT_TRUE(SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_CHECKBOXES);
    }
    EXPECT_TRUE(captionStays(gui.app()));  // no animation runs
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
        const Controls& c = gui.app().controls();
        HWND target = from == 0 ? c.编辑框1 : c.超级列表框2;
        SetFocus(target);
        PostMessageA(target, WM_KEYDOWN, VK_ESCAPE, 0);
        HWND window = c.窗口;
        EXPECT_TRUE(pumpUntil(
            gui.app(), [&] { return !IsWindow(window); }, 5000))
            << from;
    }
}

TEST(MainWindow, EnterInAnEditBoxBreaksTheLine) {
    GuiWindow gui;
    HWND edit = gui.app().controls().编辑框1;
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 2, 2);
    PostMessageA(edit, WM_CHAR, '\r', 0);
    pumpFor(gui.app(), 100);
    EXPECT_EQ(textOf(edit), ansi("D:\r\n\\Lumbrix源码项"));
}

TEST(MainWindow, TabMovesThroughTheControlsInReadingOrder) {
    GuiWindow gui;
    const Controls& c = gui.app().controls();
    std::vector<HWND> order;
    HWND current = c.按钮5;
    for (int i = 0; i < 11 && current; ++i) {
        order.push_back(current);
        // Another test's window may take the foreground meanwhile; take it back for each key.
        SetForegroundWindow(c.窗口);
        SetFocus(current);
        MSG tab{current, WM_KEYDOWN, VK_TAB, 0, 0, {}};
        gui.app().filterKeysAndDispatch(tab);
        current = GetFocus();
    }
    std::vector<HWND> expected = {c.按钮5,   c.选择框1, c.按钮1,       c.按钮4,   c.按钮2, c.按钮3,
                                  c.编辑框1, c.按钮6,   c.超级列表框1, c.编辑框2, c.按钮7};
    EXPECT_EQ(order, expected);
}

TEST(CaptionAnimation, TicksCycleThroughNineDotsAndKeepTheirPlace) {
    CaptionAnimation animation(ansi("Vellacor        文件对比中."));
    MemoryWindow window;
    std::vector<std::string> captions;
    for (int tick = 1; tick <= 10; ++tick) {
        onAnimationTick(animation, window);
        captions.push_back(window.caption);
    }
    EXPECT_EQ(captions[0], ansi("Vellacor        文件对比中.."));
    EXPECT_EQ(captions[8], ansi("Vellacor        文件对比中.") + std::string(9, '.'));
    EXPECT_EQ(captions[9], ansi("Vellacor        文件对比中."));
    for (int tick = 0; tick < 3; ++tick) onAnimationTick(animation, window);  // a pass that ends here
    EXPECT_EQ(window.caption, ansi("Vellacor        文件对比中...."));
    onAnimationTick(animation, window);  // the next pass goes on from there
    EXPECT_EQ(window.caption, ansi("Vellacor        文件对比中....."));
}

TEST(MainWindow, TimersRestartOnlyForANewPeriod) {
    GuiWindow gui;
    WindowServices& services = gui.app().bridge();
    HWND window = gui.app().controls().窗口;
    std::string before = textOf(window);
    services.setTimerPeriod(PassTimer::compare, 50);
    pumpFor(gui.app(), 300);
    EXPECT_NE(textOf(window), before);  // the caption animates
    services.setTimerPeriod(PassTimer::compare, -5);
    std::string stopped = textOf(window);
    pumpFor(gui.app(), 200);
    EXPECT_EQ(textOf(window), stopped);  // stopped: no tick after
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
    MainWindow& app = gui.app();
    gui.compare();
    Rows leftRows = rows(app.leftList());
    ASSERT_EQ(leftRows.size(), 3u);
    EXPECT_EQ(leftRows[0], left + "newdir\\");
    EXPECT_EQ(rows(app.rightList()), Rows{right + "only-right.txt"});
    EXPECT_EQ(gui.messages.texts(), Rows{kCompareDone});
    EXPECT_EQ(textOf(app.controls().窗口), "Vellacor");
    EXPECT_EQ(textOf(app.controls().标签1), ansi("一共4个文件"));
    EXPECT_EQ(textOf(app.controls().标签2), ansi("一共3个文件"));
    EXPECT_TRUE(captionStays(app));
    EXPECT_TRUE(IsWindowEnabled(app.controls().按钮1));
}

TEST_F(WindowPasses, CopyThenCompareFindsNothingLeft) {
    MainWindow& app = gui.app();
    gui.compare();
    gui.click(app.controls().按钮2);
    EXPECT_TRUE(pumpUntil(app, [&] { return !app.passRunning(); }));
    for (int r = 0; r < app.leftList().rowCount(); ++r) EXPECT_EQ(app.leftList().cellText(r, 1), "ok");
    EXPECT_TRUE(app.caches().leftFiles.empty() && app.caches().rightFiles.empty());
    EXPECT_EQ(readFile(right + "newdir\\inside.txt"), "i");
    gui.compare();
    EXPECT_EQ(app.leftList().rowCount(), 0);
    EXPECT_EQ(gui.messages.texts(), (Rows{kCompareDone, kCopyDone, kNothingToCopy}));
}

TEST_F(WindowPasses, CopyWithAnEmptyLeftListStartsNothing) {
    MainWindow& app = gui.app();
    std::string caption = textOf(app.controls().窗口);
    gui.click(app.controls().按钮2);
    pumpFor(app, 200);
    EXPECT_FALSE(app.passRunning());
    EXPECT_TRUE(captionStays(app));
    EXPECT_EQ(textOf(app.controls().窗口), caption);
    EXPECT_TRUE(gui.messages.texts().empty());
}

TEST_F(WindowPasses, DeleteButtonsActOnTheirOwnList) {
    MainWindow& app = gui.app();
    gui.compare();
    app.rightList().setCheckState(0, 1);
    gui.click(app.controls().按钮3);
    pumpUntil(app, [&] { return gui.messages.texts().size() == 2; });
    EXPECT_EQ(app.rightList().rowCount(), 0);
    EXPECT_FALSE(exists(right + "only-right.txt"));
    EXPECT_EQ(app.leftList().rowCount(), 3);
    EXPECT_EQ(gui.messages.texts().back(), kDeleteRightDone);
}

TEST_F(WindowPasses, ClearEmptiesListsAndCachesButKeepsLabels) {
    MainWindow& app = gui.app();
    gui.compare();
    gui.click(app.controls().按钮4);
    EXPECT_EQ(app.leftList().rowCount(), 0);
    EXPECT_EQ(app.rightList().rowCount(), 0);
    EXPECT_TRUE(app.caches().leftFiles.empty() && app.caches().rightFiles.empty());
    EXPECT_EQ(textOf(app.controls().标签1), ansi("一共4个文件"));
}

TEST_F(WindowPasses, CheckBoxAndDigestModeAgree) {
    MainWindow& app = gui.app();
    for (int expected : {1, 0, 1}) {
        gui.click(app.controls().选择框1);
        EXPECT_EQ(app.caches().md5Mode.load(), expected);
        EXPECT_EQ(SendMessageA(app.controls().选择框1, BM_GETCHECK, 0, 0), expected ? BST_CHECKED : BST_UNCHECKED);
    }
}

// A mistyped right root is listed against as an empty tree, but the closing message says on
// a line of its own that it does not exist and that the copy will make it.
TEST_F(WindowPasses, AMissingRightRootIsToldInTheClosingMessage) {
    MainWindow& app = gui.app();
    std::string typo = tree.path("R-typo");
    gui.setRoots(left, typo);
    gui.compare();
    EXPECT_EQ(app.leftList().rowCount(), 2 + 4);  // sub and newdir, and every left file
    EXPECT_EQ(gui.messages.texts(), Rows{ansi("完成！\r\n右边目录不存在，同步时将新建。")});
    EXPECT_FALSE(exists(typo));
}

// Entries left out for their names are counted on a line of its own below the closing text.
// The program runs with UTF-8, where only a name that is not text (a Unix name that is not
// UTF-8) is left out.
TEST_F(WindowPasses, ClosingMessageCountsEntriesLeftOutForTheirNames) {
    ASSERT_TRUE(inUtf8());
    std::string leftUnix = unixPathOf(left), rightUnix = unixPathOf(right);
    if (leftUnix.empty()) GTEST_SKIP() << "names that are not UTF-8 are made by the host";
    ASSERT_EQ(runHostCommand("touch '" + leftUnix + "'$(printf '\\377.txt') && mkdir '" + rightUnix +
                             "'$(printf '\\376') && touch '" + rightUnix + "'$(printf '\\376/a.txt')"),
              0);
    gui.compare();
    EXPECT_EQ(gui.messages.texts(), Rows{std::string(kCompareDone) + "\r\n" + leftOutLine(2)});
    EXPECT_EQ(rows(gui.app().rightList()), Rows{right + "only-right.txt"});
}

// Names outside GBK (the program runs with UTF-8) are listed, shown, copied under their own
// names, and the next comparison finds nothing left.
TEST_F(WindowPasses, NamesOutsideGbkAreSyncedAndTheNextComparisonListsNothing) {
    ASSERT_TRUE(inUtf8());
    writeFileAt(extendedOf(left, L"Stra\u00DFe.txt"), "s");
    writeFileAt(extendedOf(left, L"\uD55C\uAD6D\uC5B4\\\uC548\uB155.txt"), "k");
    writeFileAt(extendedOf(left, L"emoji\U0001F600.txt"), "e");
    makeFolderAt(extendedOf(left, L"na\u00EFve"));
    MainWindow& app = gui.app();
    gui.compare();
    Rows leftRows = rows(app.leftList());
    for (const char* name : {"Straße.txt", "한국어\\", "한국어\\안녕.txt", "emoji😀.txt", "naïve\\"}) {
        EXPECT_NE(std::find(leftRows.begin(), leftRows.end(), left + ansi(name)), leftRows.end()) << name;
    }
    // The list shows the name itself.
    int row = int(std::find(leftRows.begin(), leftRows.end(), left + ansi("emoji😀.txt")) - leftRows.begin());
    wchar_t shown[MAX_PATH] = {};
    LVITEMW item{};
    item.pszText = shown;
    item.cchTextMax = MAX_PATH;
    SendMessageW(app.controls().超级列表框1, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(std::wstring(shown), extendedOf(left, L"emoji\U0001F600.txt").substr(4));  // without \\?\
    EXPECT_EQ(gui.messages.texts(), Rows{kCompareDone});

    gui.click(app.controls().按钮2);
    EXPECT_TRUE(pumpUntil(app, [&] { return !app.passRunning(); }));
    for (int r = 0; r < app.leftList().rowCount(); ++r) EXPECT_EQ(app.leftList().cellText(r, 1), "ok") << r;
    EXPECT_EQ(readFile(right + ansi("한국어\\안녕.txt")), "k");
    EXPECT_TRUE(existsAt(extendedOf(right, L"emoji\U0001F600.txt")));
    EXPECT_TRUE(existsAt(extendedOf(right, L"na\u00EFve")));
    gui.compare();
    EXPECT_EQ(app.leftList().rowCount(), 0);
    EXPECT_EQ(rows(app.rightList()), Rows{right + "only-right.txt"});
    EXPECT_EQ(gui.messages.texts(), (Rows{kCompareDone, kCopyDone, kNothingToCopy}));
}

// Roots of which one lies in the other are refused by both passes that read them, before
// anything is scanned or copied.
TEST_F(WindowPasses, OverlappingRootsAreRefusedByCompareAndCopy) {
    MainWindow& app = gui.app();
    gui.compare();
    ASSERT_EQ(app.leftList().rowCount(), 3);
    std::string inside = left + "newdir\\";
    gui.setRoots(left, inside);
    gui.click(app.controls().按钮2);
    EXPECT_TRUE(pumpUntil(app, [&] { return !app.passRunning() && gui.messages.texts().size() == 2; }));
    EXPECT_EQ(gui.messages.texts().back(), kRootsOverlap);
    EXPECT_EQ(columnOf(app.leftList(), 1), Rows(3, ""));
    EXPECT_FALSE(exists(inside + "only-left.txt"));
    EXPECT_FALSE(exists(inside + "newdir"));

    gui.click(app.controls().按钮4);
    gui.setRoots(inside, left);
    gui.compare();
    EXPECT_EQ(gui.messages.texts().back(), kRootsOverlap);
    EXPECT_EQ(app.leftList().rowCount() + app.rightList().rowCount(), 0);
    EXPECT_EQ(textOf(app.controls().窗口), "Vellacor");
    EXPECT_TRUE(IsWindowEnabled(app.controls().按钮1));
}

// A left root that is a link to a folder inside the right tree: the comparison finds the
// overlap while it walks, lists nothing, and a delete of every right row is not possible.
TEST_F(WindowPasses, ARootReachingIntoTheOtherTreeThroughALinkIsRefused) {
    MainWindow& app = gui.app();
    std::string link = tree.path("link-to-sub");
    if (!makeFolderLink(right + "sub", link)) GTEST_SKIP() << "no folder links here";
    gui.setRoots(link, right);
    gui.compare();
    EXPECT_EQ(gui.messages.texts(), Rows{kRootsOverlap.str()});
    EXPECT_EQ(app.leftList().rowCount() + app.rightList().rowCount(), 0);
    EXPECT_EQ(readFile(right + "sub\\same2.txt"), "same");
}

// A press of the left mouse button on the middle of a control, as the user makes it.
void clickWithPointer(MainWindow& app, HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    SetForegroundWindow(app.controls().窗口);
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    INPUT press[2] = {};
    press[0].type = press[1].type = INPUT_MOUSE;
    press[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    press[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, press, sizeof(INPUT));
    pumpFor(app, 100);
}

// Key chords one after the other, into the window with the focus.
void typeKeys(std::initializer_list<std::initializer_list<WORD>> chords) {
    for (const auto& chord : chords) pressKeys(chord);
}

// L\Documents is a link to R\Docs. The comparison lists R\Docs\letter.txt on the right
// and says in its closing message that a link leads into a folder the other side reaches; the
// user checks every right row (Shift+F10, "全  选") and clicks 删除右边不同: the rows read
// "no" and the letter stands, seen from both trees.
TEST_F(WindowPasses, AFolderTheLeftReachesThroughALinkIsNotDeletedFromTheRight) {
    MainWindow& app = gui.app();
    std::string letter = tree.file("R\\Docs\\letter.txt", "dear");
    removeTree(right + "only-right.txt");  // every right row then lies in the shared folder
    if (!makeFolderLink(right + "Docs", left + "Documents")) GTEST_SKIP() << "no folder links here";
    clickWithPointer(app, app.controls().按钮1);
    ASSERT_TRUE(pumpUntil(app, [&] { return !app.passRunning() && gui.messages.texts().size() == 1; }));
    EXPECT_NE(gui.messages.texts().back().find(linksIntoOtherLine(1)), std::string::npos)
        << gui.messages.texts().back();
    Rows listed = rows(app.rightList());
    ASSERT_NE(std::find(listed.begin(), listed.end(), right + "Docs\\letter.txt"), listed.end());

    HWND list = app.controls().超级列表框2;
    clickWithPointer(app, list);  // the focus to the right list
    ASSERT_EQ(GetFocus(), list);
    typeKeys({{VK_SHIFT, VK_F10}, {VK_DOWN}, {VK_RETURN}});  // the menu, then its first item
    ASSERT_TRUE(pumpUntil(
        app,
        [&] {
            for (int r = 0; r < app.rightList().rowCount(); ++r) {
                if (app.rightList().checkState(r) != 1) return false;
            }
            return true;
        },
        5000));
    clickWithPointer(app, app.controls().按钮3);
    ASSERT_TRUE(pumpUntil(app, [&] { return gui.messages.texts().size() == 2; }));
    EXPECT_EQ(gui.messages.texts().back().find(kDeleteRightDone.str()), 0u);
    EXPECT_EQ(readFile(letter), "dear");
    EXPECT_EQ(readFile(left + "Documents\\letter.txt"), "dear");
    EXPECT_EQ(columnOf(app.rightList(), 1), Rows(listed.size(), "no"));
    Rows after = rows(app.rightList());
    EXPECT_NE(std::find(after.begin(), after.end(), right + "Docs\\letter.txt"), after.end());
}

// A left folder that cannot be listed (its path is longer than the host allows): the closing
// message says so in a line of its own, and the right's files below the same folder are not
// listed, so they are never offered for deletion.
TEST_F(WindowPasses, AFolderThatCannotBeListedIsNamedInTheClosingMessage) {
    MainWindow& app = gui.app();
    const std::string hidden(200, 'h');
    std::string leftRoot =
        hostFolderNearPathLimit(tree, "mkdir -p sub/" + hidden + " && printf x > sub/" + hidden + "/x.txt");
    if (leftRoot.empty()) GTEST_SKIP() << "the deep folder is made by the host";
    std::string behind = right + "sub\\" + hidden + "\\y.txt";
    writeFileAt(extendedOf(behind), "right");
    gui.setRoots(leftRoot, right);
    gui.compare();
    ASSERT_EQ(gui.messages.texts().size(), 1u);
    EXPECT_EQ(gui.messages.texts()[0], kNothingToCopy.str() + "\r\n" + unreadableLine(1));
    Rows listed = rows(app.rightList());
    EXPECT_EQ(std::count(listed.begin(), listed.end(), behind), 0);
}

// Compare, sync, then the natural clean-up of checking every right row and deleting: the
// copies the sync just made stay, their rows read "no", and what was only on the right goes.
TEST_F(WindowPasses, TheCleanUpAfterASyncKeepsTheCopies) {
    MainWindow& app = gui.app();
    std::string newer = tree.file("L\\same.txt", "changed on the left");
    setLastWrite(newer, kTime + 20000000ull);
    gui.compare();
    gui.click(app.controls().按钮2);
    ASSERT_TRUE(pumpUntil(app, [&] { return !app.passRunning() && gui.messages.texts().size() == 2; }));
    app.rightList().setCheckState(0, 1);
    app.setMenuTarget(Side::right);
    SendMessageA(app.controls().窗口, WM_COMMAND, kMenuCheckAll, 0);
    gui.click(app.controls().按钮3);
    ASSERT_TRUE(pumpUntil(app, [&] { return !app.passRunning() && gui.messages.texts().size() == 3; }));
    EXPECT_EQ(readFile(right + "same.txt"), "changed on the left");
    EXPECT_FALSE(exists(right + "only-right.txt"));
    EXPECT_EQ(rows(app.rightList()), Rows{right + "same.txt"});
    EXPECT_EQ(columnOf(app.rightList(), 1), Rows{"no"});
    runHostCommand("cd \"${XDG_DATA_HOME:-$HOME/.local/share}/Trash\" && rm -rf files/only-right* info/only-right*");
}

// A worker reads the roots without waiting for the window thread, and still sees an edit
// the user makes while its pass runs.
TEST_F(WindowPasses, WorkersSeeRootEditsWithoutAskingTheWindow) {
    MainWindow& app = gui.app();
    app.bridge().refreshRoots();
    auto fromWorker = [&](Side side) {
        std::string text;
        std::thread([&] { text = app.bridge().rootText(side); }).join();  // the window thread is not pumping
        return text;
    };
    EXPECT_EQ(fromWorker(Side::left), left);
    HWND edit = app.controls().编辑框2;
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("X:\\typed"));
    EXPECT_EQ(fromWorker(Side::right), "X:\\typed");
    EXPECT_EQ(fromWorker(Side::left), left);
}

// Syncing onto a FAT volume (fusefat, reached through Z:) must leave nothing to sync, though
// the rename that puts each copy in place there gives it the present as its time. Wine reports
// the volume as NTFS, so the sources have even seconds, which FAT keeps exactly.
TEST(FatTarget, SyncThenCompareFindsNothingLeft) {
    TempTree tree;
    FatVolume fat(tree);
    if (!fat.mounted()) GTEST_SKIP() << fat.whyNot();
    std::string left = tree.folder("L");
    int number = 0;
    for (const char* name : {"a.txt", "stale.txt", "sub\\b.txt", "sub\\deeper\\c.txt", "other\\d.txt"}) {
        std::string path = tree.file(std::string("L\\") + name, std::string("content of ") + name);
        setLastWrite(path, kTime + 2 * 10'000'000ULL * number++);
    }
    writeFile(fat.root() + "stale.txt", "old");  // replaced by the copy
    GuiWindow gui;
    MainWindow& app = gui.app();
    gui.setRoots(left, fat.root());
    gui.compare();
    ASSERT_EQ(app.leftList().rowCount(), 3 + 5);  // sub, other, sub\deeper and the files
    gui.click(app.controls().按钮2);
    ASSERT_TRUE(pumpUntil(app, [&] { return !app.passRunning(); }));
    for (int r = 0; r < app.leftList().rowCount(); ++r) EXPECT_EQ(app.leftList().cellText(r, 1), "ok") << r;
    EXPECT_EQ(readFile(fat.root() + "sub\\deeper\\c.txt"), "content of sub\\deeper\\c.txt");
    gui.compare();
    EXPECT_EQ(columnOf(app.leftList(), 0), Rows{});
    EXPECT_EQ(columnOf(app.rightList(), 0), Rows{});
    EXPECT_EQ(gui.messages.texts(), (Rows{kCompareDone, kCopyDone, kNothingToCopy}));
    EXPECT_TRUE(gui.close());
}

// Odd seconds onto FAT: the volume stores each a second early, and Wine does not say it is
// FAT. The copies read back what the volume kept and teach it, so the next comparison in the
// same run lists nothing (too few files for the listed times to tell on their own).
TEST(FatTarget, SyncOfOddSecondsThenCompareFindsNothingLeft) {
    struct Forget {
        Forget() { forgetLearnedVolumes(); }
        ~Forget() { forgetLearnedVolumes(); }
    } freshRun;
    TempTree tree;
    FatVolume fat(tree);
    if (!fat.mounted()) GTEST_SKIP() << fat.whyNot();
    std::string left = tree.folder("L");
    const std::uint64_t second = 10'000'000ULL;
    int number = 0;
    for (const char* name : {"a.txt", "stale.txt", "sub\\b.txt", "sub\\deeper\\c.txt", "other\\d.txt"}) {
        std::string path = tree.file(std::string("L\\") + name, std::string("content of ") + name);
        std::uint64_t fraction = number == 2 ? second / 3 : 0;
        setLastWrite(path, kTime + second * (2 * number++ + 1) + fraction);
    }
    writeFile(fat.root() + "stale.txt", "old");
    GuiWindow gui;
    MainWindow& app = gui.app();
    gui.setRoots(left, fat.root());
    gui.compare();
    ASSERT_EQ(app.leftList().rowCount(), 3 + 5);
    gui.click(app.controls().按钮2);
    ASSERT_TRUE(pumpUntil(app, [&] { return !app.passRunning(); }));
    for (int r = 0; r < app.leftList().rowCount(); ++r) EXPECT_EQ(app.leftList().cellText(r, 1), "ok") << r;
    EXPECT_EQ(lastWrite(fat.root() + "a.txt"), kTime);  // FAT kept it a second early
    gui.compare();
    EXPECT_EQ(columnOf(app.leftList(), 0), Rows{});
    EXPECT_EQ(columnOf(app.rightList(), 0), Rows{});
    EXPECT_EQ(gui.messages.texts(), (Rows{kCompareDone, kCopyDone, kNothingToCopy}));
    EXPECT_TRUE(gui.close());
}

// A key pressed and let go as the user does, into the window with the focus.
void pressKey(WORD key) {
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = inputs[1].ki.wVk = key;
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof(INPUT));
}

// A delete on a volume that the Recycle Bin does not take whole (a memory file system here; a
// second disk or a stick alike): the rows checked with the keyboard go, their folder and file
// are off the disk, and the closing message says on a line of its own that they are not in
// the bin.
TEST(OtherVolume, DeleteThereSaysWhatWentForGood) {
    TempTree tree;
    std::string scratch =
        "/dev/shm/vellacor-window-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
    if (unixPathOf(tree.root()).empty() || runHostCommand("mkdir -p '" + scratch + "/R/box/sub'") != 0) {
        GTEST_SKIP() << "needs a host memory file system";
    }
    std::string right = "Z:" + scratch + "/R/";
    std::replace(right.begin(), right.end(), '/', '\\');
    writeFile(right + "box\\sub\\deep.txt", "deep");
    writeFile(right + "loose.txt", "loose");
    GuiWindow gui;
    MainWindow& app = gui.app();
    gui.setRoots(tree.folder("L"), right);
    gui.compare();
    ASSERT_EQ(app.rightList().rowCount(), 4);  // box, box\sub, deep.txt, loose.txt
    SetForegroundWindow(app.controls().窗口);
    SetFocus(app.controls().超级列表框2);
    pressKey(VK_HOME);
    for (int r = 0; r < 4; ++r) {
        pressKey(VK_SPACE);
        pressKey(VK_DOWN);
        pumpFor(app, 30);
    }
    for (int r = 0; r < 4; ++r) ASSERT_EQ(app.rightList().checkState(r), 1) << r;
    clickWithPointer(app, app.controls().按钮3);
    ASSERT_TRUE(pumpUntil(app, [&] { return !app.passRunning() && gui.messages.texts().size() == 2; }));
    EXPECT_EQ(gui.messages.texts().back(), kDeleteRightDone.str() + "\r\n" + deletedForGoodLine(4));
    EXPECT_EQ(app.rightList().rowCount(), 0);
    EXPECT_EQ(entriesAt(extendedOf(right)), std::vector<std::wstring>{});
    EXPECT_TRUE(gui.close());
    runHostCommand("rm -rf '" + scratch + "'");
}

TEST_F(WindowPasses, APassWhoseThreadCannotStartIsReportedAndTheWindowWorksOn) {
    MainWindow& app = gui.app();
    HWND window = app.controls().窗口;
    struct Case {
        RunningPass kind;
        PassTimer timer;
    } cases[] = {{RunningPass::comparison, PassTimer::compare}, {RunningPass::copy, PassTimer::copy}};
    for (const Case& c : cases) {
        std::string caption = textOf(window);
        app.bridge().setTimerPeriod(c.timer, 20);  // as the command starts its animation
        ASSERT_TRUE(app.startWorker(c.kind, [&](PassContext& context) {
            // Fails once the animation has changed the caption, as a pass whose own thread
            // cannot start ends midway.
            for (int i = 0; i < 500 && textOf(window) == caption; ++i) Sleep(10);
            context.threadFailed = true;
        }));
        EXPECT_FALSE(IsWindowEnabled(app.controls().按钮1));
        EXPECT_TRUE(pumpUntil(app, [&] { return !app.passRunning(); }));
        EXPECT_EQ(textOf(window), caption);
        EXPECT_TRUE(captionStays(app));
        for (HWND button : {app.controls().按钮1, app.controls().按钮2, app.controls().按钮3, app.controls().按钮4,
                            app.controls().按钮5}) {
            EXPECT_TRUE(IsWindowEnabled(button));
        }
    }
    EXPECT_EQ(gui.messages.texts(), (Rows{kWorkerFailed, kWorkerFailed}));
    gui.compare();
    EXPECT_EQ(app.leftList().rowCount(), 3);
    EXPECT_EQ(gui.messages.texts().back(), kCompareDone);
}

class LongPass : public WindowPasses {
protected:
    LongPass() {
        for (int i = 0; i < 3000; ++i)
            tree.file("L\\many\\d" + std::to_string(i % 50) + "\\f" + std::to_string(i) + ".txt", "x");
    }
};

TEST_F(LongPass, SecondClickDuringAComparisonLeavesCorrectLists) {
    MainWindow& app = gui.app();
    gui.click(app.controls().按钮1);
    ASSERT_TRUE(app.passRunning());
    gui.click(app.controls().按钮1);
    gui.click(app.controls().按钮4);
    EXPECT_TRUE(pumpUntil(
        app, [&] { return !app.passRunning(); }, 60000));
    EXPECT_EQ(app.leftList().rowCount(), 1 + 1 + 50 + 3000 + 2);  // newdir, many, many\dN, files
    EXPECT_EQ(app.rightList().rowCount(), 1);
    EXPECT_EQ(gui.messages.texts(), Rows{kCompareDone});
}

// A long delete takes no input (the window is disabled until its message is done) but the
// window keeps painting meanwhile.
TEST_F(LongPass, WindowPaintsButTakesNoInputDuringADelete) {
    MainWindow& app = gui.app();
    gui.compare();
    HWND list = app.controls().超级列表框1;
    int rows = app.leftList().rowCount();
    for (int r = 0; r < rows; ++r) app.leftList().setCheckState(r, 1);
    gui.click(app.controls().按钮5);
    ASSERT_TRUE(app.passRunning()) << "the delete runs beside the window thread";
    EXPECT_FALSE(IsWindowEnabled(app.controls().窗口));
    int paintedWhileRunning = 0;
    while (app.passRunning()) {
        InvalidateRect(list, nullptr, TRUE);
        pumpFor(app, 10);
        RECT dirty;
        if (app.passRunning() && !GetUpdateRect(list, &dirty, FALSE)) ++paintedWhileRunning;
    }
    EXPECT_GT(paintedWhileRunning, 0);
    EXPECT_TRUE(IsWindowEnabled(app.controls().窗口));
    // The folder rows went first; the rows of what went with them stay, reading "no".
    EXPECT_LT(app.leftList().rowCount(), rows);
    EXPECT_EQ(columnOf(app.leftList(), 1), Rows(app.leftList().rowCount(), "no"));
    EXPECT_FALSE(exists(left + "many"));
    // The message counts them, names the first five with why, and marks that there are more.
    std::vector<RowState> stayed = app.leftList().allRows();
    std::string expected = kDeleteLeftDone.str();
    if (!stayed.empty()) expected += "\r\n" + failedRowsLine(stayed.size());
    for (std::size_t r = 0; r < stayed.size() && r < 5; ++r) {
        EXPECT_FALSE(stayed[r].reason.empty());
        expected += "\r\n" + stayed[r].text + ansi("：") + stayed[r].reason;
    }
    if (stayed.size() > 5) expected += ansi("\r\n……");
    EXPECT_EQ(gui.messages.texts(), (Rows{kCompareDone, expected}));
}

TEST_F(LongPass, ClosingDuringAComparisonNeitherCrashesNorHangs) {
    MainWindow& app = gui.app();
    gui.click(app.controls().按钮1);
    ASSERT_TRUE(app.passRunning());
    DWORD start = GetTickCount();
    EXPECT_TRUE(gui.close());
    EXPECT_LT(GetTickCount() - start, 8000u);
    EXPECT_TRUE(gui.messages.texts().empty());
}

// Closing the window during any pass ends the program within half a second: the pass stops at
// its next stop point, leaves no temporary file, every target old or whole, and no message.
class PromptStop : public ::testing::Test {
protected:
    PromptStop() : left(tree.folder("L")), right(tree.folder("R")) { gui.setRoots(left, right); }

    // Closes once the pass has run for a while; the milliseconds until the program could end.
    DWORD closeDuringPass(DWORD after) {
        EXPECT_TRUE(gui.passRunning());
        pumpFor(gui.app(), after);
        EXPECT_TRUE(gui.passRunning()) << "the pass ended before the close";
        DWORD start = GetTickCount();
        EXPECT_TRUE(gui.close());
        return GetTickCount() - start;
    }

    TempTree tree;
    std::string left, right;
    GuiWindow gui;
};

TEST_F(PromptStop, DuringADigestOfLargeFiles) {
    for (const std::string& root : {left, right}) {
        makeSizedFile(root + "big.bin", 1536ll << 20);
        setLastWrite(root + "big.bin", kTime);
    }
    gui.click(gui.app().controls().选择框1);
    gui.click(gui.app().controls().按钮1);
    EXPECT_LT(closeDuringPass(300), 500u);
    EXPECT_TRUE(gui.messages.texts().empty());
}

TEST_F(PromptStop, DuringACopyOfALargeFile) {
    makeSizedFile(left + "big.bin", 1024ll << 20);
    std::string target = tree.file("R\\big.bin", "old");
    MainWindow& app = gui.app();
    gui.compare();
    ASSERT_EQ(app.leftList().rowCount(), 1);
    gui.click(app.controls().按钮2);
    EXPECT_LT(closeDuringPass(300), 500u);
    EXPECT_EQ(gui.messages.texts(), Rows{kCompareDone});
    std::int64_t size = -1;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExA(target.c_str(), GetFileExInfoStandard, &data))
        size = (std::int64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    EXPECT_TRUE(size == 3 || size == (1024ll << 20)) << size;
    EXPECT_EQ(entriesAt(extendedOf(right)), std::vector<std::wstring>{L"big.bin"});  // no temporary file
}

TEST_F(PromptStop, DuringTheScanOfABigTree) {
    std::string unix = unixPathOf(left);
    if (unix.empty()) GTEST_SKIP() << "the tree is made by the host";
    ASSERT_EQ(runHostCommand("cd '" + unix + "' && bash -c 'mkdir -p d{1..6000} && touch d{1..6000}/f{1..6}'"), 0);
    gui.click(gui.app().controls().按钮1);
    EXPECT_LT(closeDuringPass(200), 500u);
    EXPECT_TRUE(gui.messages.texts().empty());
}

// The folder's name ends in a dot, which the shell cannot take exactly: it is deleted entry
// by entry rather than moved to the Recycle Bin in one step.
TEST_F(PromptStop, DuringTheDeleteOfABigTree) {
    std::string unix = unixPathOf(right);
    if (unix.empty()) GTEST_SKIP() << "the tree is made by the host";
    ASSERT_EQ(runHostCommand("mkdir -p '" + unix + "big.' && cd '" + unix +
                             "big.' && bash -c 'mkdir -p d{1..3000} && touch d{1..3000}/f{1..10}'"),
              0);
    MainWindow& app = gui.app();
    gui.compare();
    ASSERT_EQ(app.rightList().cellText(0, 0), right + "big.\\");
    app.rightList().setCheckState(0, 1);
    gui.click(app.controls().按钮3);
    EXPECT_LT(closeDuringPass(200), 500u);
    EXPECT_EQ(gui.messages.texts(), Rows{kNothingToCopy});
}

}  // namespace
