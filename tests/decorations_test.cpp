// Cell colours, folder drops and the selection menu on the real main window.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "cell_colours.h"
#include "compare_pass.h"
#include "control_ids.h"
#include "copy_pass.h"
#include "drop_targets.h"
#include "gui_support.h"
#include "temp_tree.h"
#include "two_trees.h"

namespace {

// What the list would be told for one cell: the answer and the colours.
struct Drawn {
    LRESULT answer;
    COLORREF text, back;
};

Drawn customDraw(MainWindow& app, HWND list, DWORD stage, int row = 0, int column = 0) {
    NMLVCUSTOMDRAW draw{};
    draw.nmcd.hdr.hwndFrom = list;
    draw.nmcd.hdr.idFrom = GetDlgCtrlID(list);
    draw.nmcd.hdr.code = UINT(NM_CUSTOMDRAW);
    draw.nmcd.dwDrawStage = stage;
    draw.nmcd.dwItemSpec = row;
    draw.iSubItem = column;
    draw.clrText = 0x123456;
    draw.clrTextBk = 0x654321;
    LRESULT answer =
        SendMessageA(app.controls().窗口, WM_NOTIFY, draw.nmcd.hdr.idFrom, reinterpret_cast<LPARAM>(&draw));
    return {answer, draw.clrText, draw.clrTextBk};
}

WNDPROC procOf(HWND window) { return reinterpret_cast<WNDPROC>(GetWindowLongA(window, GWL_WNDPROC)); }

class Colours : public ::testing::Test {
protected:
    Colours() {
        left = tree.folder("L");
        right = tree.folder("R");
        tree.file("L\\onlyleft\\a.txt");
        tree.file("L\\b.txt");
        gui.setRoots(left, right);
    }
    TempTree tree;
    std::string left, right;
    GuiWindow gui;
};

TEST_F(Colours, OneSidedFolderIsBlueOnWhiteAndOtherCellsBlack) {
    MainWindow& app = gui.app();
    HWND list = app.controls().超级列表框1;
    EXPECT_NE(procOf(app.controls().窗口), &colourWindowProc);  // nothing hooked before the first colour
    gui.compare();
    EXPECT_EQ(procOf(app.controls().窗口), &colourWindowProc);
    ASSERT_EQ(app.leftList().cellText(0, 0), left + "onlyleft\\");
    EXPECT_EQ(customDraw(app, list, CDDS_PREPAINT).answer, CDRF_NOTIFYITEMDRAW);
    EXPECT_EQ(customDraw(app, list, CDDS_ITEMPREPAINT).answer, CDRF_NOTIFYSUBITEMDRAW);
    Drawn folderCell = customDraw(app, list, CDDS_ITEMPREPAINT | CDDS_SUBITEM, 0, 0);
    EXPECT_EQ(folderCell.answer, CDRF_DODEFAULT);
    EXPECT_EQ(folderCell.text, 0xFF0000u);
    EXPECT_EQ(folderCell.back, 0xFFFFFFu);
    COLORREF listBack = COLORREF(SendMessageA(list, LVM_GETBKCOLOR, 0, 0));
    Drawn resultCell = customDraw(app, list, CDDS_ITEMPREPAINT | CDDS_SUBITEM, 0, 1);
    EXPECT_EQ(resultCell.text, 0u);
    EXPECT_EQ(resultCell.back, listBack);
    Drawn fileRow = customDraw(app, list, CDDS_ITEMPREPAINT | CDDS_SUBITEM, 1, 0);
    EXPECT_EQ(fileRow.text, 0u);
    // The right list has no record: its notifications pass through untouched.
    Drawn untouched = customDraw(app, app.controls().超级列表框2, CDDS_ITEMPREPAINT | CDDS_SUBITEM, 0, 0);
    EXPECT_EQ(untouched.text, 0x123456u);
}

// What the screen shows of a cell's text: how many pixels are blue, how many near black.
struct Ink {
    int blue = 0;
    int dark = 0;
};

Ink inkOnScreen(HWND list, int row, int column) {
    RECT cell{};
    cell.top = column;
    cell.left = LVIR_LABEL;
    SendMessageA(list, column == 0 ? LVM_GETITEMRECT : LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell));
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&cell), 2);
    Ink ink;
    HDC screen = GetDC(nullptr);
    for (int y = cell.top; y < cell.bottom; ++y) {
        for (int x = cell.left; x < cell.right; ++x) {
            COLORREF pixel = GetPixel(screen, x, y);
            int red = GetRValue(pixel), green = GetGValue(pixel), blue = GetBValue(pixel);
            if (blue > 160 && red < 100 && green < 100)
                ++ink.blue;
            else if (red < 100 && green < 100 && blue < 100)
                ++ink.dark;
        }
    }
    ReleaseDC(nullptr, screen);
    return ink;
}

// The user sees the one-sided folder's name in blue and the file's in black.
TEST_F(Colours, TheScreenShowsTheFolderBlueAndTheFileBlack) {
    MainWindow& app = gui.app();
    HWND list = app.controls().超级列表框1;
    gui.compare();
    ASSERT_EQ(app.leftList().cellText(1, 0), left + "b.txt");
    SetWindowPos(app.controls().窗口, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    pumpFor(app, 300);
    Ink folder = inkOnScreen(list, 0, 0), file = inkOnScreen(list, 1, 0);
    EXPECT_GT(folder.blue, 0);
    EXPECT_GT(folder.blue, folder.dark);  // a focus frame may add a few dark pixels
    EXPECT_GT(file.dark, 0);
    EXPECT_EQ(file.blue, 0);
}

TEST_F(Colours, ColoursFollowTheirRows) {
    MainWindow& app = gui.app();
    HWND list = app.controls().超级列表框1;
    gui.compare();
    // A new comparison after the folder is gone: a file row now stands at row 0.
    RemoveDirectoryA((left + "onlyleft\\a.txt").c_str());
    DeleteFileA((left + "onlyleft\\a.txt").c_str());
    RemoveDirectoryA((left + "onlyleft").c_str());
    gui.click(app.controls().按钮4);
    gui.compare();
    ASSERT_EQ(app.leftList().cellText(0, 0), left + "b.txt");
    EXPECT_EQ(customDraw(app, list, CDDS_ITEMPREPAINT | CDDS_SUBITEM, 0, 0).text, 0u);

    // Deleting a row moves the later rows' colours up with them.
    app.leftList().deleteAllRows();
    app.leftList().appendListed({{"a"}, {"b"}, {"c", {}, {CellColour{0x0000FF, 0xFFFFFF}, std::nullopt}}});
    app.leftList().deleteRow(0);
    EXPECT_EQ(customDraw(app, list, CDDS_ITEMPREPAINT | CDDS_SUBITEM, 1, 0).text, 0x0000FFu);
    EXPECT_EQ(customDraw(app, list, CDDS_ITEMPREPAINT | CDDS_SUBITEM, 2, 0).text, 0u);
}

// A cell listed in the list's own colours keeps none, yet the list's drawing is answered from
// then on; each column keeps the colour it was listed with.
TEST_F(Colours, TheListsOwnColoursAreNoColour) {
    MainWindow& app = gui.app();
    HWND list = app.controls().超级列表框2;
    CellColour own{Colour(SendMessageA(list, LVM_GETTEXTCOLOR, 0, 0)),
                   Colour(SendMessageA(list, LVM_GETBKCOLOR, 0, 0))};
    CellColour green{0x00FF00, 0x000000}, red{0x0000FF, 0xFFFFFF};
    app.rightList().appendListed({{"x", {}, {own, green}}, {"y", {}, {red, own}}});
    EXPECT_EQ(app.rightList().colouredCellCount(), 2u);
    EXPECT_EQ(app.rightList().cellColour(0, 1), green);
    EXPECT_EQ(app.rightList().cellColour(1, 0), red);
    Drawn greenCell = customDraw(app, list, CDDS_ITEMPREPAINT | CDDS_SUBITEM, 0, 1);
    EXPECT_EQ(greenCell.text, green.text);
    EXPECT_EQ(greenCell.back, green.back);
    EXPECT_EQ(customDraw(app, list, CDDS_ITEMPREPAINT | CDDS_SUBITEM, 0, 0).text, 0u);
    EXPECT_FALSE(app.leftList().coloursAnswered());
    app.leftList().appendListed({{"z", {}, {own, own}}});  // nothing stored, but answered
    EXPECT_TRUE(app.leftList().coloursAnswered());
    EXPECT_EQ(app.leftList().colouredCellCount(), 0u);
}

// Removing many rows at once keeps the colours with the rows kept.
TEST_F(Colours, BulkRemovalMovesKeptColoursUp) {
    MainWindow& app = gui.app();
    HWND list = app.controls().超级列表框2;
    std::vector<ListedRow> listed;
    for (int row = 0; row < 6; ++row) {
        listed.push_back({"r" + std::to_string(row)});
        if (row != 0 && row != 3) listed.back().colour[0] = CellColour{Colour(0x0000FF + row), 0xFFFFFF};
    }
    app.rightList().appendListed(listed);
    app.rightList().setCheckState(1, 1);
    app.rightList().setResults({{1, "ok"}, {5, "no"}, {9, "nowhere"}});
    std::vector<RowState> rows = app.rightList().allRows();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[1].text, "r1");
    EXPECT_EQ(rows[1].result, "ok");
    EXPECT_EQ(rows[1].checked, 1);
    EXPECT_EQ(rows[5].result, "no");
    EXPECT_EQ(rows[0].checked, 0);
    app.rightList().deleteRows({0, 2, 3});
    EXPECT_EQ(columnOf(app.rightList(), 0), (Rows{"r1", "r4", "r5"}));
    EXPECT_EQ(app.rightList().colouredCellCount(), 3u);
    EXPECT_EQ(customDraw(app, list, CDDS_ITEMPREPAINT | CDDS_SUBITEM, 0, 0).text, 0x0000FFu + 1);
    EXPECT_EQ(customDraw(app, list, CDDS_ITEMPREPAINT | CDDS_SUBITEM, 1, 0).text, 0x0000FFu + 4);
    EXPECT_EQ(customDraw(app, list, CDDS_ITEMPREPAINT | CDDS_SUBITEM, 2, 0).text, 0x0000FFu + 5);
    app.rightList().deleteRows({0, 1, 2});
    EXPECT_EQ(app.rightList().rowCount(), 0);
    EXPECT_EQ(app.rightList().colouredCellCount(), 0u);
}

WNDPROC procAtDestroy = nullptr;
HHOOK destroyHook = nullptr;
HWND watchedWindow = nullptr;
LRESULT CALLBACK watchDestroy(int code, WPARAM wParam, LPARAM lParam) {
    auto* call = reinterpret_cast<CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == WM_DESTROY && call->hwnd == watchedWindow)
        procAtDestroy = procOf(call->hwnd);
    return CallNextHookEx(destroyHook, code, wParam, lParam);
}

TEST_F(Colours, ClosingPutsThePreviousProcedureBack) {
    MainWindow& app = gui.app();
    WNDPROC original = procOf(app.controls().窗口);
    gui.compare();
    ASSERT_EQ(procOf(app.controls().窗口), &colourWindowProc);
    watchedWindow = app.controls().窗口;
    destroyHook = SetWindowsHookExA(WH_CALLWNDPROC, &watchDestroy, nullptr, GetCurrentThreadId());
    EXPECT_TRUE(gui.close());
    UnhookWindowsHookEx(destroyHook);
    EXPECT_EQ(procAtDestroy, original);
}

// IUnknown for the test's COM objects, which outlive every call made on them: one interface,
// no counting.
template <typename Interface, const IID& kInterface>
class StackObject : public Interface {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == kInterface) {
            *object = static_cast<Interface*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
};

// A data object carrying a file list (or text), as the shell would hand it over.
class FileListData : public StackObject<IDataObject, IID_IDataObject> {
public:
    FileListData(const std::vector<std::string>& paths, bool asText) : asText_(asText) {
        std::string names;
        for (const std::string& p : paths) names += p + '\0';
        names += '\0';
        memory_ = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size());
        auto* drop = static_cast<DROPFILES*>(GlobalLock(memory_));
        drop->pFiles = sizeof(DROPFILES);
        std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), names.size());
        GlobalUnlock(memory_);
    }
    // A list in UTF-16, as the shell hands it over.
    explicit FileListData(const std::vector<std::wstring>& paths) : asText_(false) {
        std::wstring names;
        for (const std::wstring& p : paths) names += p + L'\0';
        names += L'\0';
        memory_ = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
        auto* drop = static_cast<DROPFILES*>(GlobalLock(memory_));
        drop->pFiles = sizeof(DROPFILES);
        drop->fWide = TRUE;
        std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
        GlobalUnlock(memory_);
    }
    virtual ~FileListData() { GlobalFree(memory_); }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
        SIZE_T size = GlobalSize(memory_);
        HGLOBAL copy = GlobalAlloc(GHND, size);
        std::memcpy(GlobalLock(copy), GlobalLock(memory_), size);
        GlobalUnlock(copy);
        GlobalUnlock(memory_);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = copy;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        CLIPFORMAT offered = asText_ ? CF_TEXT : CF_HDROP;
        return format->cfFormat == offered && (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    HGLOBAL memory_;
    bool asText_;
};

class Drops : public ::testing::Test {
protected:
    Drops() {
        folder = tree.folder("dropped");
        for (int i = 0; i < 25; ++i)
            tree.file("dropped\\sub" + std::to_string(i % 3) + "\\f" + std::to_string(i) + ".txt");
    }
    // Drags the data over the left group box and drops it; returns the drop's answer.
    HRESULT drop(const std::vector<std::string>& paths, bool asText = false, DWORD* effect = nullptr) {
        FileListData data(paths, asText);
        return drop(data, effect);
    }
    HRESULT drop(FileListData& data, DWORD* effect = nullptr) {
        IDropTarget* target = &gui.app().dropTargets()->left;
        DWORD offered = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
        DWORD enter = offered;
        target->DragEnter(&data, 0, POINTL{0, 0}, &enter);
        if (effect) *effect = enter;
        DWORD dropped = offered;
        return target->Drop(&data, 0, POINTL{0, 0}, &dropped);
    }
    std::string leftText() { return textOf(gui.app().controls().编辑框1); }

    TempTree tree;
    std::string folder;
    GuiWindow gui;
};

TEST_F(Drops, OneFolderBecomesTheLeftRoot) {
    MainWindow& app = gui.app();
    std::string path = folder.substr(0, folder.size() - 1);
    DWORD effect = 0;
    EXPECT_EQ(drop({path}, false, &effect), E_FAIL);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
    EXPECT_EQ(leftText(), path);
    EXPECT_EQ(app.caches().leftFiles.files.size(), 25u);
    EXPECT_EQ(textOf(app.controls().标签1), ansi("一共25个文件"));
    EXPECT_EQ(textOf(app.controls().编辑框2), ansi("F:\\Lumbrix源码项"));  // the right side untouched
    EXPECT_TRUE(app.caches().rightFiles.empty());
}

// The shell hands over the folder's path in UTF-16; the edit box then holds it in the
// program's code page (UTF-8), whatever its name, and the root works as any other.
TEST_F(Drops, AFolderNamedOutsideGbkBecomesTheLeftRoot) {
    ASSERT_TRUE(inUtf8());
    std::wstring name = L"\uD55C\uAD6D\uC5B4 na\u00EFve \U0001F600";
    writeFileAt(extendedOf(tree.root(), name + L"\\Stra\u00DFe.txt"));
    writeFileAt(extendedOf(tree.root(), name + L"\\sub\\x.txt"));
    std::wstring root = extendedOf(tree.root()).substr(4);  // the plain form of the temporary folder
    if (root.back() != L'\\') root += L'\\';
    FileListData data(std::vector<std::wstring>{root + name});
    EXPECT_EQ(drop(data), E_FAIL);
    std::string expected = tree.root() + ansi("한국어 naïve 😀");
    EXPECT_EQ(leftText(), expected);
    wchar_t shown[MAX_PATH] = {};
    GetWindowTextW(gui.app().controls().编辑框1, shown, MAX_PATH);
    EXPECT_EQ(std::wstring(shown), root + name);
    EXPECT_EQ(gui.app().caches().leftFiles.files,
              (std::vector<std::string>{expected + ansi("\\Straße.txt"), expected + "\\sub\\x.txt"}));
    EXPECT_EQ(textOf(gui.app().controls().标签1), ansi("一共2个文件"));
}

TEST_F(Drops, AnEmptyFolderCountsNoFiles) {
    std::string empty = tree.folder("empty");
    drop({empty});
    EXPECT_EQ(leftText(), empty);
    EXPECT_EQ(textOf(gui.app().controls().标签1), ansi("一共0个文件"));
}

TEST_F(Drops, AnythingButOneExistingFolderChangesNothing) {
    std::string file = tree.file("single.txt");
    for (const Rows& items : {Rows{file}, Rows{folder, file}, Rows{tree.path("vanished")}}) {
        EXPECT_EQ(drop(items), E_FAIL);
        EXPECT_EQ(leftText(), ansi("D:\\Lumbrix源码项"));
        EXPECT_EQ(textOf(gui.app().controls().标签1), ansi("标签"));
        EXPECT_TRUE(gui.app().caches().leftFiles.empty());
    }
}

TEST_F(Drops, NothingChangesWhileAPassRuns) {
    MainWindow& app = gui.app();
    std::atomic<bool> dropped{false};
    // A pass that holds its worker until the drop is done, as a comparison on the caches does.
    ASSERT_TRUE(app.startWorker(RunningPass::comparison, [&](PassContext&) {
        while (!dropped) Sleep(10);
    }));
    DWORD effect = 123;
    drop({folder}, false, &effect);
    dropped = true;
    ASSERT_TRUE(pumpUntil(app, [&] { return !app.passRunning(); }));
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(leftText(), ansi("D:\\Lumbrix源码项"));
    EXPECT_TRUE(gui.app().caches().leftFiles.empty());
}

TEST_F(Drops, TextIsRefusedWithNoDropFeedback) {
    DWORD effect = 123;
    drop({folder}, true, &effect);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(leftText(), ansi("D:\\Lumbrix源码项"));
}

// A drag source that holds the drag for a few rounds, notes the effect the target shows each
// time, then drops.
class HoldingDropSource : public StackObject<IDropSource, IID_IDropSource> {
public:
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD) override {
        if (escape) return DRAGDROP_S_CANCEL;
        return ++rounds_ > 6 ? DRAGDROP_S_DROP : S_OK;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override {
        feedback.push_back(effect);
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }

    std::vector<DWORD> feedback;

private:
    int rounds_ = 0;
};

struct DragOutcome {
    HRESULT result = E_UNEXPECTED;
    DWORD effect = 0xFFFF;        // as DoDragDrop hands it back
    std::vector<DWORD> feedback;  // the effects the target showed on the way
};

// Drags a folder over the point and drops it, from a thread and apartment of its own as the
// shell would from its process; the window's thread must keep answering meanwhile.
DragOutcome dragFolder(POINT point, const std::string& folder) {
    DragOutcome outcome;
    OleInitialize(nullptr);
    {
        SetCursorPos(point.x, point.y);
        FileListData data({folder}, false);
        HoldingDropSource source;
        DWORD effect = 0xFFFF;
        outcome.result = DoDragDrop(&data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &effect);
        outcome.effect = effect;
        outcome.feedback = source.feedback;
    }
    OleUninitialize();
    return outcome;
}

// Where a drag onto the left group box goes: over its list, whose parent it is. The window
// is put above the windows of the tests running beside this one.
POINT leftDropPoint(MainWindow& app) {
    SetWindowPos(app.controls().窗口, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    RECT list;
    GetWindowRect(app.controls().超级列表框1, &list);
    return POINT{list.left + 40, (list.top + list.bottom) / 2};
}

// While a pass runs a drop would be ignored, so the cursor must say so: the source sees no
// effect on the way and none at the end. Each pass is held at its start until the drag is
// over, then runs to its end; after it, the same drag is taken.
TEST(DragDuringPass, TheSourceSeesNoDropWhileAPassRuns) {
    struct Case {
        const char* name;
        RunningPass kind;
        void (*pass)(PassContext&);
    } cases[] = {{"comparison", RunningPass::comparison, &compareFolders},
                 {"copy", RunningPass::copy, &copyLeftToRight}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempTree tree;
        std::string left = tree.folder("L"), right = tree.folder("R");
        tree.file("L\\only-left.txt", "l");
        std::string dropped = tree.folder("dropped");
        dropped.pop_back();
        GuiWindow gui;
        MainWindow& app = gui.app();
        gui.setRoots(left, right);
        if (c.kind == RunningPass::copy) gui.compare();  // rows to copy
        POINT point = leftDropPoint(app);

        std::atomic<bool> dragged{false};
        DragOutcome during;
        ASSERT_TRUE(app.startWorker(c.kind, [&](PassContext& context) {
            while (!dragged) Sleep(10);
            c.pass(context);
        }));
        std::thread source([&] {
            during = dragFolder(point, dropped);
            dragged = true;
        });
        EXPECT_TRUE(pumpUntil(app, [&] { return dragged && !app.passRunning(); }));
        source.join();
        ASSERT_FALSE(during.feedback.empty());
        EXPECT_EQ(during.feedback, std::vector<DWORD>(during.feedback.size(), DROPEFFECT_NONE));
        EXPECT_EQ(during.effect, DWORD(DROPEFFECT_NONE));
        EXPECT_EQ(textOf(app.controls().编辑框1), left);
        EXPECT_FALSE(gui.messages.texts().empty());  // the pass ran to its end

        DragOutcome after;
        dragged = false;
        std::thread again([&] {
            after = dragFolder(point, dropped);
            dragged = true;
        });
        EXPECT_TRUE(pumpUntil(app, [&] { return dragged.load(); }));
        again.join();
        ASSERT_FALSE(after.feedback.empty());
        EXPECT_EQ(after.feedback.back(), DWORD(DROPEFFECT_COPY));
        EXPECT_EQ(textOf(app.controls().编辑框1), dropped);
    }
}

// Somebody else's drop target already stands on the left group box when the window registers
// its own: that side takes no drops, the window works on, and at the end only the window's
// own registration is revoked.
IDropTarget* foreignTarget = nullptr;
HHOOK creationHook = nullptr;
LRESULT CALLBACK registerForeignTarget(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND &&
        reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs->hMenu == HMENU(INT_PTR(kIdLeftGroup))) {
        RegisterDragDrop(reinterpret_cast<HWND>(wParam), foreignTarget);
    }
    return CallNextHookEx(creationHook, code, wParam, lParam);
}

HHOOK destroyedHook = nullptr;
HWND watchedMain = nullptr, watchedLeft = nullptr, watchedRight = nullptr;
HRESULT leftRevokedAfter = E_UNEXPECTED, rightRevokedAfter = E_UNEXPECTED;
LRESULT CALLBACK revokeAfterDestroy(int code, WPARAM wParam, LPARAM lParam) {
    auto* call = reinterpret_cast<CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == WM_DESTROY && call->hwnd == watchedMain) {
        leftRevokedAfter = RevokeDragDrop(watchedLeft);
        rightRevokedAfter = RevokeDragDrop(watchedRight);
    }
    return CallNextHookEx(destroyedHook, code, wParam, lParam);
}

class RefusingTarget : public StackObject<IDropTarget, IID_IDropTarget> {
public:
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD* effect) override {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
};

TEST(DropRegistration, AFailedRegistrationLeavesThatSideWithoutDrops) {
    TempTree tree;
    std::string left = tree.folder("L"), right = tree.folder("R");
    tree.file("R\\only-right.txt");
    RefusingTarget foreign;
    foreignTarget = &foreign;
    creationHook = SetWindowsHookExA(WH_CBT, &registerForeignTarget, nullptr, GetCurrentThreadId());
    GuiWindow gui;
    UnhookWindowsHookEx(creationHook);
    MainWindow& app = gui.app();
    ASSERT_TRUE(app.dropTargets());
    EXPECT_FALSE(app.dropTargets()->leftRegistered);
    EXPECT_TRUE(app.dropTargets()->rightRegistered);

    gui.setRoots(left, right);
    gui.compare();
    EXPECT_EQ(app.rightList().rowCount(), 1);
    EXPECT_EQ(gui.messages.texts().size(), 1u);

    watchedMain = app.controls().窗口;
    watchedLeft = app.controls().分组框1;
    watchedRight = app.controls().分组框2;
    destroyedHook = SetWindowsHookExA(WH_CALLWNDPROCRET, &revokeAfterDestroy, nullptr, GetCurrentThreadId());
    EXPECT_TRUE(gui.close());
    UnhookWindowsHookEx(destroyedHook);
    EXPECT_EQ(leftRevokedAfter, S_OK);  // the foreign target was still there
    EXPECT_EQ(rightRevokedAfter, DRAGDROP_E_NOTREGISTERED);
}

TEST(DropEffects, FollowTheKeyState) {
    const DWORD all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    struct Case {
        DWORD keys, allowed, expected;
    } cases[] = {
        {0, all, DROPEFFECT_COPY},
        {0, DROPEFFECT_MOVE | DROPEFFECT_LINK, DROPEFFECT_MOVE},
        {0, DROPEFFECT_LINK, DROPEFFECT_LINK},
        {0, DROPEFFECT_NONE, DROPEFFECT_NONE},
        {MK_CONTROL, all, DROPEFFECT_COPY},
        {MK_CONTROL, DROPEFFECT_MOVE, DROPEFFECT_NONE},
        {MK_SHIFT, all, DROPEFFECT_MOVE},
        {MK_SHIFT, DROPEFFECT_COPY, DROPEFFECT_NONE},
        {MK_CONTROL | MK_SHIFT, all, DROPEFFECT_NONE},
    };
    for (const Case& c : cases) EXPECT_EQ(dropEffectFor(c.keys, c.allowed), c.expected) << c.keys << " " << c.allowed;
    EXPECT_EQ(joinDroppedNames({"C:\\a"}), "C:\\a");
    EXPECT_EQ(joinDroppedNames({"C:\\a", "C:\\b"}), "C:\\a\r\nC:\\b\r\n");
}

class Menu : public ::testing::Test {
protected:
    Menu() {
        MainWindow& app = gui.app();
        app.leftList().appendRows({"a", "b", "c"});
        app.rightList().appendRows({"x", "y"});
    }
    Rows checks(ResultList& list) {
        Rows out;
        for (int r = 0; r < list.rowCount(); ++r) out.push_back(std::to_string(list.checkState(r)));
        return out;
    }
    GuiWindow gui;
};

// The user's own ways to check a row: a click on its check box and the space bar; a click
// elsewhere on the row changes nothing. Each toggles exactly once.
TEST_F(Menu, ClickOnACheckBoxAndSpaceToggleOnce) {
    MainWindow& app = gui.app();
    HWND list = app.controls().超级列表框1;
    RECT row{};
    row.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessageA(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row)));
    POINT box{-1, (row.top + row.bottom) / 2};
    for (int x = row.left; x < row.left + 40 && box.x < 0; ++x) {
        LVHITTESTINFO hit{};
        hit.pt = {x, box.y};
        if (SendMessageA(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)) == 1 &&
            (hit.flags & LVHT_ONITEMSTATEICON)) {
            box.x = x + 2;
        }
    }
    ASSERT_GE(box.x, 0) << "no check box found on row 1";
    auto click = [&](POINT at) {
        LPARAM where = MAKELPARAM(at.x, at.y);
        SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, where);
        SendMessageA(list, WM_LBUTTONUP, 0, where);
        pumpFor(app, 50);
    };
    click(box);
    EXPECT_EQ(checks(app.leftList()), (Rows{"0", "1", "0"}));
    click(box);
    EXPECT_EQ(checks(app.leftList()), (Rows{"0", "0", "0"}));
    click({row.left + 200, box.y});  // on the text: selects, does not check
    EXPECT_EQ(checks(app.leftList()), (Rows{"0", "0", "0"}));
    SetFocus(list);
    SendMessageA(list, WM_KEYDOWN, VK_SPACE, 0);
    SendMessageA(list, WM_KEYUP, VK_SPACE, 0);
    pumpFor(app, 50);
    EXPECT_EQ(checks(app.leftList()), (Rows{"0", "1", "0"}));
    // What the control shows follows the rows.
    LVITEMA item{};
    item.stateMask = LVIS_STATEIMAGEMASK;
    EXPECT_EQ(UINT(SendMessageA(list, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK)), UINT(INDEXTOSTATEIMAGEMASK(2)));
    EXPECT_EQ(UINT(SendMessageA(list, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK)), UINT(INDEXTOSTATEIMAGEMASK(1)));
    char text[16] = {};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, 2, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(text, "c");
}

TEST_F(Menu, CheckAllAndInvert) {
    MainWindow& app = gui.app();
    app.setMenuTarget(Side::left);
    app.checkAllRows();
    EXPECT_EQ(checks(app.leftList()), (Rows{"1", "1", "1"}));
    app.leftList().setCheckState(1, 0);
    app.invertRowChecks();
    EXPECT_EQ(checks(app.leftList()), (Rows{"0", "1", "0"}));
    EXPECT_EQ(checks(app.rightList()), (Rows{"0", "0"}));
    app.leftList().deleteAllRows();
    app.checkAllRows();
    app.invertRowChecks();
    EXPECT_EQ(app.leftList().rowCount(), 0);
    app.setMenuTarget(std::nullopt);
    app.checkAllRows();
    EXPECT_EQ(checks(app.rightList()), (Rows{"0", "0"}));
}

HWND menuOwner = nullptr;
void CALLBACK chooseInvert(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    PostMessageA(menuOwner, WM_COMMAND, kMenuInvert, 0);
    EndMenu();
}

TEST_F(Menu, RightClickOnTheLeftListActsOnTheLeftListOnly) {
    MainWindow& app = gui.app();
    menuOwner = app.controls().窗口;
    SetTimer(nullptr, 0, 300, &chooseInvert);  // picks "反  选" once the popup is up
    NMHDR click{app.controls().超级列表框1, UINT_PTR(kIdLeftList), UINT(NM_RCLICK)};
    SendMessageA(app.controls().窗口, WM_NOTIFY, click.idFrom, reinterpret_cast<LPARAM>(&click));
    pumpFor(app, 300);
    EXPECT_EQ(app.menuTarget(), Side::left);
    EXPECT_EQ(checks(app.leftList()), (Rows{"1", "1", "1"}));
    EXPECT_EQ(checks(app.rightList()), (Rows{"0", "0"}));
    EXPECT_EQ(GetMenuItemCount(app.controls().菜单1), 3);
}

}  // namespace

namespace {

// "打开" hands only an existing folder to the shell: anything else could be a program that
// the shell's default action would start.
TEST(OpenRootFolder, NeverStartsWhatTheTextNames) {
    TempTree tree;
    std::string marker = tree.path("ran.txt");
    std::string script = tree.file("start.bat", "@echo ran > \"" + marker + "\"\r\n");
    GuiWindow gui;
    SetWindowTextA(gui.app().controls().编辑框1, ("  " + script + "  ").c_str());
    gui.click(gui.app().controls().按钮6);
    pumpFor(gui.app(), 1500);
    EXPECT_FALSE(exists(marker));
}

}  // namespace
