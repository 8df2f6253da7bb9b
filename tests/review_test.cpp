// Attacks on the guards of copies and deletes, on real trees.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "compare_pass.h"
#include "copy_pass.h"
#include "delete_pass.h"
#include "memory_window.h"
#include "temp_tree.h"
#include "two_trees.h"
#include "user_texts.h"

namespace {


std::string withoutSeparator(const std::string& folder) { return folder.substr(0, folder.size() - 1); }

bool isLinkHere(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

class Review : public ::testing::Test, protected TwoTrees {
protected:
};

// A tree on a volume the desktop's trash is not on (a memory file system here; a stick or a
// second disk alike): the shell cannot move a folder to the Recycle Bin there and deletes it
// itself, by plain paths, entering folder links and reading names that hold "\". A checked
// folder holding such entries must leave everything outside the roots as it was.
TEST_F(Review, AFolderTheShellCannotRecycleNeverTakesWhatLiesOutside) {
    std::string scratch = "/dev/shm/vellacor-review-" + std::to_string(GetCurrentProcessId()) + "-" +
                          std::to_string(GetTickCount());
    if (unixPathOf(tree.root()).empty() || runHostCommand("mkdir -p '" + scratch + "/R/box'") != 0) {
        GTEST_SKIP() << "needs a host memory file system";
    }
    std::string base = "Z:" + scratch + "\\";
    std::replace(base.begin(), base.end(), '/', '\\');
    TempTree outside;
    std::string precious = outside.file("precious.txt", "keep");
    std::string victim = base + "victim.txt";  // beside the right root, outside it
    writeFile(victim, "keep too");
    ASSERT_TRUE(makeFolderLink(withoutSeparator(outside.root()), base + "R\\box\\ext"));
    // A Unix name holding "\": read as a path it leads from box to the victim.
    ASSERT_EQ(runHostCommand("printf x > '" + scratch + "/R/box/..\\..\\victim.txt'"), 0);
    writeFile(base + "R\\box\\own.txt", "own");
    window.rightRoot = base + "R\\";
    compareFolders(context);
    checkAll(rightList);
    Rows listed = rightList.names();
    ASSERT_FALSE(listed.empty());
    deleteCheckedRows(context, Side::right, kDeleteRightDone, DeleteTo::recycleBin);
    EXPECT_EQ(readFile(precious), "keep");
    EXPECT_EQ(readFile(victim), "keep too");
    // A row that left the list took its own entry with it.
    Rows kept = rightList.names();
    for (const std::string& row : listed) {
        bool left = std::find(kept.begin(), kept.end(), row) == kept.end();
        if (left) {
            EXPECT_EQ(GetFileAttributesA(row.c_str()), INVALID_FILE_ATTRIBUTES) << row;
        }
    }
    runHostCommand("rm -rf '" + scratch + "'");
}


// The right root, named through a link, is moved into a one-sided folder of the left tree after
// the comparison found the two apart (the link follows it, so both roots are still the folders
// compared). A copy or a delete started now must see that the roots share folders.
TEST_F(Review, RootsMovedTogetherAfterTheComparisonAreRefused) {
    std::string unixTree = unixPathOf(tree.root());
    if (unixTree.empty()) GTEST_SKIP() << "the move is made by the host";
    tree.file("L\\X\\x.txt", "left");
    std::string keep = tree.file("B\\keep.txt", "right's own");
    ASSERT_TRUE(makeFolderLink(withoutSeparator(tree.path("B\\")), tree.path("RL")));
    window.rightRoot = tree.path("RL\\");
    compareFolders(context);
    ASSERT_EQ(leftList.names(), (Rows{left + "X\\", left + "X\\x.txt"}));
    ASSERT_EQ(runHostCommand("mv '" + unixTree + "B' '" + unixTree + "L/X/B' && ln -sfn '" + unixTree + "L/X/B' '" +
                             unixTree + "RL'"),
              0);
    std::string moved = left + "X\\B\\keep.txt";
    ASSERT_EQ(readFile(moved), "right's own");
    window.messages.clear();
    copyLeftToRight(context);
    checkAll(leftList);
    deleteCheckedRows(context, Side::left, kDeleteLeftDone, DeleteTo::permanently);
    EXPECT_EQ(window.messages, (Rows{kRootsOverlap.str(), kRootsOverlap.str()}));
    EXPECT_EQ(readFile(moved), "right's own");
    EXPECT_EQ(entriesAt(extendedOf(left + "X\\B")), std::vector<std::wstring>{L"keep.txt"});
}

// The right target folder is swapped for a link to an outside folder while the copy runs, and
// rows for a folder below it come after: the copy must neither make nor rename a folder
// outside. The outside folder holds SUB, which answers to the left's sub.
TEST_F(Review, AFolderBelowASwappedTargetIsNeverMadeOrRespelledOutside) {
    std::string unixRight = unixPathOf(right);
    if (unixRight.empty()) GTEST_SKIP() << "the swap is made by the host";
    TempTree outside;
    outside.file("SUB\\own.txt", "outside");
    for (int i = 0; i < 400; ++i) tree.file("L\\t\\f" + std::to_string(i) + ".txt", "left");
    tree.file("L\\t\\sub\\g.txt", "left");
    tree.folder("R\\t\\sub");  // on both sides: no folder row, the first row of sub is its file's
    compareFolders(context);
    ASSERT_EQ(leftList.rowCount(), 401);
    ASSERT_EQ(leftList.cellText(400, 0), left + "t\\sub\\g.txt");
    std::atomic<bool> done{false};
    std::jthread swapper([&] {
        while (!done && runHostCommand("ls '" + unixRight + "t' | grep -q f") != 0) {
        }
        runHostCommand("mv '" + unixRight + "t' '" + unixRight + "t.old' && ln -s '" +
                       withoutSeparator(unixPathOf(outside.root())) + "' '" + unixRight + "t'");
    });
    copyLeftToRight(context);
    done = true;
    swapper.join();
    EXPECT_EQ(entriesAt(extendedOf(outside.root())), std::vector<std::wstring>{L"SUB"});
    EXPECT_EQ(entriesAt(extendedOf(outside.path("SUB"))), std::vector<std::wstring>{L"own.txt"});
    // Copies whose commit failed once the folder had gone leave no temporary in it.
    for (const std::wstring& name : entriesAt(extendedOf(right + "t.old"))) EXPECT_NE(name.front(), L'~');
}

// The shell takes plain paths, handed over after every row was checked through handles and
// those handles closed: a folder swapped for a link to an outside folder while the shell
// works leads it there. The outside files must stay, not go to the trash. Fails: the shell
// follows the link; a fix needs the entries moved through handles, not by the shell's paths.
TEST_F(Review, DISABLED_AFolderSwappedForALinkWhileTheShellRecyclesLeadsNowhere) {
    std::string unixRight = unixPathOf(right);
    if (unixRight.empty()) GTEST_SKIP() << "the swap is made by the host";
    std::string stem = "rv" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount()) + "-";
    TempTree outside;
    for (int i = 0; i < 2000; ++i) {
        tree.file("R\\a\\" + stem + std::to_string(i), "right");
        outside.file(stem + std::to_string(i), "outside");
    }
    tree.folder("L\\a");  // on both sides: each file goes to the shell on its own
    compareFolders(context);
    ASSERT_EQ(rightList.rowCount(), 2000);
    checkAll(rightList);
    // The host watches natively and, as soon as the first entry has gone, puts a link in the
    // folder's place in one step (an exchange of names), so the shell never misses a name.
    std::string ready = tree.path("watching");
    std::string exchange = "import ctypes,os; l=ctypes.CDLL(None,use_errno=True); "
                           "l.renameat2(-100,b\\\"a.new\\\",-100,b\\\"a\\\",2)==0 or os._exit(1)";
    ASSERT_EQ(runHostCommand("cd '" + unixRight + "' && ln -s '" + withoutSeparator(unixPathOf(outside.root())) +
                             "' a.new && (touch '" + unixPathOf(ready) + "'; timeout 60 sh -c 'while [ -e a/" + stem +
                             "0 ]; do :; done'; python3 -c '" + exchange + "') >/dev/null 2>&1 & true"),
              0);
    while (!exists(ready)) Sleep(10);
    deleteCheckedRows(context, Side::right, kDeleteRightDone, DeleteTo::recycleBin);
    for (int wait = 0; wait < 500 && !isLinkHere(right + "a"); ++wait) Sleep(10);
    EXPECT_EQ(entriesAt(extendedOf(outside.root())).size(), 2000u);
    runHostCommand("cd \"${XDG_DATA_HOME:-$HOME/.local/share}/Trash\" && rm -rf files/" + stem + "* info/" + stem + "*");
}

}  // namespace
