// The copy and delete passes on real trees under %TEMP%, with the in-memory window.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compare_pass.h"
#include "copy_pass.h"
#include "safe_copy.h"
#include "delete_pass.h"
#include "memory_window.h"
#include "platform_functions.h"
#include "temp_tree.h"
#include "two_trees.h"

namespace {

constexpr std::uint64_t kTime = 132223104000000000ULL;  // 2020-01-01 00:00 UTC
using Rows = std::vector<std::string>;

std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (std::strcmp(data.cFileName, ".") && std::strcmp(data.cFileName, "..")) names.push_back(data.cFileName);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return names;
}

class Passes : public ::testing::Test, protected TwoTrees {
protected:
    Passes() { window.copyPeriod = 100; }

    int row(MemoryList& list, const std::string& path, int checked = 0) {
        int r = list.appendRow(path);
        list.setCheckState(r, checked);
        return r;
    }
    Rows results(MemoryList& list) { return columnOf(list, 1); }
};

TEST_F(Passes, CopyPutsEveryRowInPlaceCheckedOrNot) {
    std::string a = tree.file("L\\a.txt", "alpha");
    std::string b = tree.file("L\\sub\\deep\\b.txt", "beta");
    tree.folder("L\\newdir");
    row(leftList, left + "newdir\\");
    row(leftList, a, 0);
    row(leftList, b, 1);
    std::string root = left;
    caches.leftFiles.fill(root);
    root = right;
    caches.rightFiles.fill(root);
    copyLeftToRight(context);
    EXPECT_EQ(results(leftList), (Rows{"ok", "ok", "ok"}));
    EXPECT_EQ(readFile(right + "a.txt"), "alpha");
    EXPECT_EQ(readFile(right + "sub\\deep\\b.txt"), "beta");
    EXPECT_NE(GetFileAttributesA((right + "newdir").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(leftList.checkState(1), 0);
    EXPECT_EQ(leftList.checkState(2), 1);
    EXPECT_TRUE(caches.leftFiles.empty() && caches.rightFiles.empty());
    EXPECT_EQ(window.copyPeriod, 0);
    EXPECT_EQ(window.caption, "Vellacor");
    EXPECT_EQ(window.messages, Rows{kCopyDone});
}

TEST_F(Passes, CopyReplacesTargetWholeWithSourceTimeAndAttributes) {
    std::string a = tree.file("L\\a.txt", "new content");
    setLastWrite(a, kTime);
    SetFileAttributesA(a.c_str(), FILE_ATTRIBUTE_HIDDEN);
    tree.file("R\\a.txt", "old");
    row(leftList, a);
    copyLeftToRight(context);
    EXPECT_EQ(results(leftList), Rows{"ok"});
    EXPECT_EQ(readFile(right + "a.txt"), "new content");
    EXPECT_EQ(lastWrite(right + "a.txt"), kTime);
    EXPECT_NE(GetFileAttributesA((right + "a.txt").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(entriesOf(right), Rows{"a.txt"});  // no temporary file left

    leftList.deleteAllRows();
    compareFolders(context);
    EXPECT_EQ(leftList.rowCount(), 0);
    EXPECT_EQ(rightList.rowCount(), 0);
}

TEST_F(Passes, CopyRowsThatCannotBeDone) {
    std::string ro = tree.file("L\\ro.txt", "new");
    tree.file("R\\ro.txt", "kept");
    setReadOnly(right + "ro.txt", true);
    std::string gone = tree.file("L\\gone\\x.txt", "x");
    DeleteFileA(gone.c_str());
    std::string outside = tree.file("elsewhere.txt", "self");
    tree.folder("R\\exists");
    tree.folder("L\\exists");
    row(leftList, ro);
    row(leftList, gone);
    row(leftList, outside);
    row(leftList, left + "exists\\");
    int outsideFolder = row(leftList, tree.folder("elsewhere"));
    copyLeftToRight(context);
    EXPECT_EQ(results(leftList), (Rows{"no", "no", "no", "ok", "ok"}));
    EXPECT_EQ(readFile(right + "ro.txt"), "kept");
    EXPECT_FALSE(exists(right + "gone"));  // nothing created for a vanished source
    EXPECT_EQ(readFile(outside), "self");
    EXPECT_EQ(leftList.cellText(outsideFolder, 0), tree.path("elsewhere\\"));
    setReadOnly(right + "ro.txt", false);
}

// Each file is copied while the one before is committed; whatever the outcomes, every row
// reads as if copied alone and no temporary file stays behind.
TEST_F(Passes, ConsecutiveFileRowsLeaveNoTemporaryFiles) {
    Rows expected;
    for (int i = 0; i < 12; ++i) {
        std::string name = "f" + std::to_string(i) + ".txt";
        row(leftList, tree.file("L\\" + name, "new " + std::to_string(i)));
        tree.file("R\\" + name, "old");
        if (i % 4 == 1) setReadOnly(right + name, true);
        expected.push_back(i % 4 == 1 ? "no" : "ok");
    }
    row(leftList, left + "gone.txt");
    expected.push_back("no");
    copyLeftToRight(context);
    EXPECT_EQ(results(leftList), expected);
    for (int i = 0; i < 12; ++i) {
        std::string name = "f" + std::to_string(i) + ".txt";
        EXPECT_EQ(readFile(right + name), i % 4 == 1 ? "old" : "new " + std::to_string(i)) << name;
        setReadOnly(right + name, false);
    }
    EXPECT_EQ(entriesOf(right).size(), 12u);
}

TEST_F(Passes, FolderRowThatCannotBeMadeKeepsItsText) {
    int r = row(leftList, tree.folder("L\\sub"));
    leftList.setCellText(r, 1, "before");
    window.rightRoot = "Q:\\nowhere\\";
    ASSERT_EQ(GetFileAttributesA("Q:\\"), INVALID_FILE_ATTRIBUTES);
    copyLeftToRight(context);
    EXPECT_EQ(results(leftList), Rows{"before"});
}

TEST_F(Passes, CopyWithNoRowsStillCloses) {
    std::string root = left;
    caches.leftFiles.fill(root);
    copyLeftToRight(context);
    EXPECT_EQ(window.copyPeriod, 0);
    EXPECT_TRUE(caches.leftFiles.empty());
    EXPECT_EQ(window.messages, Rows{kCopyDone});
}

TEST_F(Passes, CopyRootsInDifferentFormsStillLandInPlace) {
    std::string a = tree.file("L\\a.txt", "a");
    row(leftList, a);
    window.leftRoot = " " + left;
    window.rightRoot = right.substr(0, right.size() - 1) + "  ";
    copyLeftToRight(context);
    EXPECT_EQ(results(leftList), Rows{"ok"});
    EXPECT_EQ(readFile(right + "a.txt"), "a");
}

// A copy killed at any moment leaves the target either as it was or as the whole new file.
TEST_F(Passes, KilledCopyLeavesTargetWhole) {
    std::string first(24 << 20, 'a'), second(16 << 20, 'b');
    std::string a = tree.file("a.bin", first), b = tree.file("b.bin", second);
    std::string target = tree.file("target.bin", "old");
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    for (DWORD delay : {40u, 120u, 260u}) {
        std::string command = std::string("\"") + self + "\" --copy-forever \"" + a + "\" \"" + b + "\" \"" + target + "\"";
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        Sleep(delay);
        TerminateProcess(pi.hProcess, 9);
        WaitForSingleObject(pi.hProcess, INFINITE);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
        Sleep(100);
        std::string now = readFile(target);
        EXPECT_TRUE(now == "old" || now == first || now == second) << "size " << now.size() << " after " << delay << " ms";
    }
}

TEST_F(Passes, DeleteRemovesExactlyTheCheckedEntriesThatGo) {
    std::string file = tree.file("R\\f.txt");
    std::string folder = tree.folder("R\\tree");
    tree.file("R\\tree\\a.txt");
    tree.file("R\\tree\\n1\\n2\\b.txt");
    std::string stuck = tree.folder("R\\stuck");
    tree.file("R\\stuck\\loose.txt");
    std::string ro = tree.file("R\\stuck\\inner\\ro.txt");
    setReadOnly(ro, true);
    std::string kept = tree.file("R\\kept.txt");
    row(rightList, right + "vanished.txt", 1);
    row(rightList, file, 1);
    row(rightList, stuck, 1);
    int keptRow = row(rightList, kept, 0);
    rightList.setCellText(keptRow, 1, "ok");
    row(rightList, folder, 1);
    row(leftList, file, 1);

    deleteCheckedRows(context, Side::right, kDeleteRightDone);
    EXPECT_EQ(rightList.names(), (Rows{right + "vanished.txt", stuck, kept}));
    EXPECT_EQ(results(rightList), (Rows{"no", "no", "ok"}));
    EXPECT_EQ(rightList.checkState(0), 1);
    EXPECT_EQ(rightList.checkState(2), 0);
    EXPECT_FALSE(exists(file));
    EXPECT_FALSE(exists(folder));
    EXPECT_TRUE(exists(ro));
    EXPECT_FALSE(exists(right + "stuck\\loose.txt"));
    EXPECT_TRUE(exists(kept));
    EXPECT_EQ(leftList.names(), Rows{file});  // the other list never changes
    EXPECT_EQ(results(leftList), Rows{""});
    EXPECT_EQ(window.messages, Rows{kDeleteRightDone});
    setReadOnly(ro, false);
}

TEST_F(Passes, DeleteWithNothingCheckedChangesNothing) {
    std::string file = tree.file("L\\f.txt");
    row(leftList, file, 0);
    deleteCheckedRows(context, Side::left, kDeleteLeftDone);
    EXPECT_TRUE(exists(file));
    EXPECT_EQ(leftList.rowCount(), 1);
    EXPECT_EQ(results(leftList), Rows{""});
    MemoryList empty;
    PassContext onEmpty{window, empty, rightList, caches};
    deleteCheckedRows(onEmpty, Side::left, kDeleteLeftDone);
    EXPECT_EQ(window.messages, (Rows{kDeleteLeftDone, kDeleteLeftDone}));
}

TEST_F(Passes, DeleteNeverEntersAFolderLink) {
    std::string outside = tree.file("outside\\precious.txt", "keep me");
    std::string doomed = tree.folder("L\\doomed");
    tree.file("L\\doomed\\a.txt");
    if (!makeFolderLink(tree.path("outside"), doomed + "link")) GTEST_SKIP() << "no folder links here";
    row(leftList, doomed, 1);
    deleteCheckedRows(context, Side::left, kDeleteLeftDone);
    EXPECT_EQ(readFile(outside), "keep me");
    EXPECT_FALSE(exists(doomed + "a.txt"));
}

TEST(RemoveFolderTree, RefusesEmptyTextsAndDriveRoots) {
    // Drive-relative texts lead to the current folder: that one must stay whole too.
    TempTree tree;
    std::string current = tree.folder("current");
    std::string canary = tree.file("current\\canary.txt");
    char before[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, before);
    ASSERT_TRUE(SetCurrentDirectoryA(current.c_str()));
    std::string drive = current.substr(0, 2);
    std::vector<std::string> paths = {"", "   ", "C:", "C:\\", "  c:\\", "Z:", "Z:\\", drive, " " + drive, drive + ".", "\\"};
    for (const std::string& path : paths) {
        EXPECT_FALSE(removeFolderTree(path)) << path;
        EXPECT_TRUE(exists(canary)) << path;
    }
    SetCurrentDirectoryA(before);
    EXPECT_TRUE(exists("C:\\windows"));
}

// A system function that cannot be found ends the process with -1 after an error box that
// names library and function.
TEST(PlatformFunctions, AMissingFunctionIsFatalAndNamed) {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string command = std::string("\"") + self + "\" --require-missing";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    std::string shown;
    for (int i = 0; i < 1000 && WaitForSingleObject(pi.hProcess, 10) == WAIT_TIMEOUT; ++i) {
        HWND box = FindWindowA("#32770", "错误");
        if (!box) continue;
        char text[512] = {};
        GetWindowTextA(GetDlgItem(box, 0xFFFF), text, sizeof text);
        if (!text[0]) continue;  // still being set up
        shown = text;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
    if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 0);  // never left waiting
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    EXPECT_EQ(code, DWORD(-1));
    EXPECT_NE(shown.find("kernel32.dll"), std::string::npos) << shown;
    EXPECT_NE(shown.find("NoSuchFunctionHere"), std::string::npos) << shown;
}

}  // namespace

// Started by KilledCopyLeavesTargetWhole: replaces the target by one source, then the other,
// until killed.
int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--require-missing") == 0) {
        requireFunction("kernel32.dll", "NoSuchFunctionHere");
        return 0;
    }
    if (argc == 5 && std::strcmp(argv[1], "--copy-forever") == 0) {
        for (int i = 0;; ++i) replaceWithCopy(argv[2 + i % 2], argv[4]);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
