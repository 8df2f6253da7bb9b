// Two trees that never share a folder, and deletes that take only the entry a comparison saw,
// into the Recycle Bin: roots reaching into each other through links, drive letters and
// shares; links inside one tree into the other; roots retyped in other spellings; links to
// empty folders; folders that cannot be listed; entries changed since the comparison.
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
#include "host_trash.h"
#include "two_trees.h"
#include "user_texts.h"

namespace {

using Names = std::vector<std::wstring>;

std::string withoutSeparator(const std::string& folder) { return folder.substr(0, folder.size() - 1); }

bool isLinkHere(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

class Trees : public ::testing::Test, protected TwoTrees {
protected:
    bool canLink() {
        TempTree probe;
        return makeFolderLink(withoutSeparator(probe.folder("t")), probe.path("l"));
    }
    void freshLists() {
        leftList.deleteAllRows();
        rightList.deleteAllRows();
        caches.clear();
        caches.rootsApart.reset();
    }
    static bool anyRowStartsWith(MemoryList& list, const std::string& prefix) {
        Rows names = list.names();
        return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.starts_with(prefix); });
    }
};

// The folder of the prefix where Wine keeps its drive letters and shares.
std::string dosDevices() {
    std::string driveC = unixPathOf(std::string("C:\\"));
    if (driveC.empty()) return {};
    if (driveC.back() == '/') driveC.pop_back();
    return driveC.substr(0, driveC.rfind('/') + 1);  // C: is a link in that folder
}

// Roots that share a folder in a way their texts do not show are refused by every pass: the
// comparison lists nothing, a copy writes nothing, a delete deletes nothing.
TEST_F(Trees, RootsSharingAFolderThroughALinkADriveOrAShareAreRefused) {
    if (!canLink() || dosDevices().empty()) GTEST_SKIP() << "needs host links and Wine's drive folder";
    std::string outer = tree.folder("p");
    std::string inner = tree.folder("p\\L");
    tree.file("p\\L\\sub\\a.txt", "left");
    tree.file("p\\b.txt", "right");
    std::string innerLink = tree.path("link-to-inner");
    ASSERT_TRUE(makeFolderLink(withoutSeparator(inner), innerLink));
    std::string subLink = tree.path("link-to-sub");
    ASSERT_TRUE(makeFolderLink(withoutSeparator(inner) + "\\sub", subLink));
    // A letter of its own per code page: both runs of this suite share one prefix and may
    // run at once.
    std::string drive = inUtf8() ? "p:" : "q:", share = uniqueName("inner");
    runHostCommand("ln -sfn '" + withoutSeparator(unixPathOf(inner)) + "/' '" + dosDevices() + drive + "'");
    runHostCommand("mkdir -p '" + dosDevices() + "unc/localhost' && ln -sfn '" + unixPathOf(inner) + "' '" +
                   dosDevices() + "unc/localhost/" + share + "'");
    struct Case {
        std::string leftRoot, rightRoot;
    } cases[] = {
        {innerLink, outer},                  // a link to a folder of the right tree
        {drive + "\\", outer},               // a drive letter on it
        {"\\\\localhost\\" + share, outer},  // a share of it
        {inner, subLink},                    // the right root a link into the left tree
        {outer, "\\\\localhost\\" + share},  // the other way round
    };
    for (const Case& c : cases) {
        freshLists();
        window.messages.clear();
        window.leftRoot = c.leftRoot;
        window.rightRoot = c.rightRoot;
        compareFolders(context);
        EXPECT_EQ(window.messages, Rows{kRootsOverlap.str()}) << c.leftRoot << " | " << c.rightRoot;
        EXPECT_EQ(leftList.rowCount() + rightList.rowCount(), 0) << c.leftRoot << " | " << c.rightRoot;
        // Rows from before the roots were retyped: neither pass acts on them.
        leftList.appendRow(tree.path("p\\L\\sub\\a.txt"));
        rightList.appendRow(tree.path("p\\b.txt"));
        checkAll(rightList);
        copyLeftToRight(context);
        deleteCheckedRows(context, Side::right, kDeleteRightDone, DeleteTo::permanently);
        EXPECT_EQ(window.messages, (Rows{kRootsOverlap.str(), kRootsOverlap.str(), kRootsOverlap.str()}));
    }
    EXPECT_EQ(readFile(tree.path("p\\L\\sub\\a.txt")), "left");
    EXPECT_EQ(readFile(tree.path("p\\b.txt")), "right");
    EXPECT_EQ(entriesAt(extendedOf(inner)), Names{L"sub"});
    EXPECT_EQ(entriesAt(extendedOf(outer)), (Names{L"L", L"b.txt"}));
    runHostCommand("rm -f '" + dosDevices() + drive + "' '" + dosDevices() + "unc/localhost/" + share + "'");
}

// A folder link inside one tree that leads into the other is not entered: nothing below it is
// listed, it is counted in the closing message, and no copy or delete reaches through it.
TEST_F(Trees, ALinkFromOneTreeIntoTheOtherIsNeitherEnteredNorListed) {
    if (!canLink()) GTEST_SKIP() << "no folder links here";
    std::string letter = tree.file("R\\Docs\\letter.txt", "right's own");
    tree.file("L\\sub\\kept.txt", "left's own");
    ASSERT_TRUE(makeFolderLink(withoutSeparator(right) + "\\Docs", left + "Documents"));
    ASSERT_TRUE(makeFolderLink(withoutSeparator(left) + "\\sub", right + "back"));
    compareFolders(context);
    EXPECT_FALSE(anyRowStartsWith(leftList, left + "Documents"));
    EXPECT_FALSE(anyRowStartsWith(rightList, right + "back"));
    ASSERT_FALSE(window.messages.empty());
    EXPECT_NE(window.messages.back().find(linksIntoOtherLine(2)), std::string::npos) << window.messages.back();
    checkAll(leftList);
    checkAll(rightList);
    copyLeftToRight(context);
    deleteCheckedRows(context, Side::left, kDeleteLeftDone, DeleteTo::permanently);
    EXPECT_EQ(readFile(letter), "right's own");
    EXPECT_FALSE(exists(right + "Docs\\Documents"));
}

// Rows below a folder link of the right tree, deleted after the right root was retyped in
// another spelling: the guard against links holds whatever names the root.
TEST_F(Trees, RetypedRootsKeepEveryRowBehindALink) {
    if (!canLink()) GTEST_SKIP() << "no folder links here";
    TempTree outside;
    std::string precious = outside.file("sub\\precious.txt", "keep");
    ASSERT_TRUE(makeFolderLink(withoutSeparator(outside.root()), right + "ext"));
    std::string lower = right;
    lower[0] = char(std::tolower(static_cast<unsigned char>(lower[0])));
    std::string slashes = right;
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    for (const std::string& spelling :
         {lower, slashes, withoutSeparator(right) + ".", "\\\\?\\" + right, left + "..\\R\\"}) {
        for (DeleteTo to : {DeleteTo::permanently, DeleteTo::recycleBin}) {
            freshLists();
            window.rightRoot = right;
            compareFolders(context);
            ASSERT_TRUE(anyRowStartsWith(rightList, right + "ext\\")) << spelling;
            window.rightRoot = spelling;
            checkAll(rightList);
            deleteCheckedRows(context, Side::right, kDeleteRightDone, to);
            EXPECT_EQ(readFile(precious), "keep") << spelling;
            for (const RowState& row : rightList.allRows()) EXPECT_EQ(row.result, "no") << row.text;
        }
    }
}

// Removing a folder link never removes the empty folder it leads to: where the system cannot
// remove the link alone, the link stays and so do its row and the folder holding it.
TEST_F(Trees, LinksToEmptyFoldersAreNeverRemovedThroughTheLink) {
    if (!canLink()) GTEST_SKIP() << "no folder links here";
    TempTree outside;
    std::string empty = outside.folder("empty");
    std::string emptyToo = outside.folder("empty-too");
    ASSERT_TRUE(makeFolderLink(withoutSeparator(empty), right + "elink"));
    tree.folder("R\\box");
    ASSERT_TRUE(makeFolderLink(withoutSeparator(emptyToo), tree.path("R\\box\\inner")));
    for (DeleteTo to : {DeleteTo::permanently, DeleteTo::recycleBin}) {
        freshLists();
        compareFolders(context);
        checkAll(rightList);
        deleteCheckedRows(context, Side::right, kDeleteRightDone, to);
        EXPECT_TRUE(existsAt(extendedOf(empty)));
        EXPECT_TRUE(existsAt(extendedOf(emptyToo)));
        // A row reads "ok" only when its own entry is gone.
        for (const RowState& row : rightList.allRows()) {
            EXPECT_EQ(row.result, "no") << row.text;
            std::string entry = withoutSeparator(row.text);
            EXPECT_NE(GetFileAttributesA(entry.c_str()), INVALID_FILE_ATTRIBUTES) << row.text;
        }
        for (const std::string& gone : {right + "elink", right + "box"}) {
            if (GetFileAttributesA(gone.c_str()) == INVALID_FILE_ATTRIBUTES) {
                EXPECT_FALSE(anyRowStartsWith(rightList, gone)) << gone;
            }
        }
    }
}

// A link to a file outside the trees, which Wine shows as the file itself: deleted off the
// disk it would take the outside file; it stays, its row "no", and so does that file.
TEST_F(Trees, ALinkToAFileNeverTakesTheFileItLeadsTo) {
    TempTree outside;
    std::string target = outside.file("precious.txt", "keep");
    std::string unixTarget = unixPathOf(target), unixRight = unixPathOf(right);
    if (unixTarget.empty() || unixRight.empty()) GTEST_SKIP() << "the link is made by the host";
    ASSERT_EQ(runHostCommand("ln -s '" + unixTarget + "' '" + unixRight + "flink.txt'"), 0);
    compareFolders(context);
    ASSERT_EQ(rightList.names(), Rows{right + "flink.txt"});
    checkAll(rightList);
    deleteCheckedRows(context, Side::right, kDeleteRightDone, DeleteTo::permanently);
    EXPECT_EQ(readFile(target), "keep");
}

// A folder whose entries cannot be listed (here its path is longer than the host allows):
// its content is not compared, the closing message says so, and the other side's entries
// below the same folder are never offered for deletion.
TEST_F(Trees, AFolderThatCannotBeListedHidesTheOtherSidesEntriesBelowIt) {
    const std::string hidden = "hidden-" + std::string(250 - 7, 'h');
    // A left root just short of the host's limit, and a folder in it beyond it.
    std::string leftRoot = hostFolderNearPathLimit(tree, "mkdir " + hidden + " && printf same > " + hidden +
                                                             "/a.txt && touch -d @1600000000 " + hidden + "/a.txt");
    if (leftRoot.empty()) GTEST_SKIP() << "the deep folder is made by the host";
    ASSERT_EQ(runHostCommand("cd '" + unixPathOf(right) + "' && mkdir " + hidden + " && printf same > " + hidden +
                             "/a.txt && touch -d @1600000000 " + hidden + "/a.txt && printf 'right only' > " + hidden +
                             "/b.txt"),
              0);
    std::wstring mirror = extendedOf(right + hidden + "\\a.txt"), extra = extendedOf(right + hidden + "\\b.txt");
    std::string elsewhere = tree.file("R\\elsewhere.txt", "right only too");
    window.leftRoot = leftRoot;
    compareFolders(context);
    ASSERT_FALSE(window.messages.empty());
    EXPECT_NE(window.messages.back().find(unreadableLine(1)), std::string::npos) << window.messages.back();
    EXPECT_EQ(rightList.names(), Rows{elsewhere});
    checkAll(rightList);
    deleteCheckedRows(context, Side::right, kDeleteRightDone, DeleteTo::permanently);
    EXPECT_TRUE(existsAt(mirror));
    EXPECT_TRUE(existsAt(extra));
}

// A subfolder of a checked folder is swapped for a link to an outside folder while the delete
// runs (by another thread, once the delete has begun to remove entries): the outside folder
// stays whole.
TEST_F(Trees, AFolderSwappedForALinkDuringADeleteLeadsNowhere) {
    std::string unixRight = unixPathOf(right);
    if (unixRight.empty() || !canLink()) GTEST_SKIP() << "the swap is made by the host";
    TempTree outside;
    for (int i = 0; i < 20; ++i) outside.file("o" + std::to_string(i) + ".txt", "outside");
    std::string unixOutside = unixPathOf(outside.root());
    ASSERT_EQ(runHostCommand("mkdir -p '" + unixRight + "big.' && cd '" + unixRight +
                             "big.' && bash -c 'mkdir -p d{1..300} && touch d{1..300}/f{1..20}'"),
              0);
    compareFolders(context);
    ASSERT_EQ(rightList.cellText(0, 0), right + "big.\\");
    rightList.setCheckState(0, 1);
    std::atomic<bool> done{false};
    std::jthread swapper([&] {
        // Once the first subfolder has gone, every one still there is swapped for a link.
        while (!done && runHostCommand("test -d '" + unixRight + "big./d1' -a -d '" + unixRight + "big./d300'") == 0) {
        }
        runHostCommand("cd '" + unixRight + "big.' && for d in d*; do [ -d \"$d\" ] && mv \"$d\" \"x$d\" && ln -s '" +
                       withoutSeparator(unixOutside) + "' \"$d\"; done; true");
    });
    deleteCheckedRows(context, Side::right, kDeleteRightDone, DeleteTo::permanently);
    done = true;
    swapper.join();
    EXPECT_EQ(entriesAt(extendedOf(outside.root())).size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(readFile(outside.path("o" + std::to_string(i) + ".txt")), "outside");
}

// The right target folder is swapped for a link to an outside folder while the copy runs: no
// file of the outside folder is replaced, and nothing new lands there.
TEST_F(Trees, ATargetFolderSwappedForALinkDuringACopyLeadsNowhere) {
    std::string unixRight = unixPathOf(right);
    if (unixRight.empty() || !canLink()) GTEST_SKIP() << "the swap is made by the host";
    TempTree outside;
    for (int i = 0; i < 400; ++i) {
        tree.file("L\\t\\f" + std::to_string(i) + ".txt", "left");
        outside.file("f" + std::to_string(i) + ".txt", "outside");
    }
    tree.folder("R\\t");
    std::string unixOutside = unixPathOf(outside.root());
    compareFolders(context);
    ASSERT_EQ(leftList.rowCount(), 400);
    std::atomic<bool> done{false};
    std::jthread swapper([&] {
        while (!done && runHostCommand("ls '" + unixRight + "t' | grep -q f") != 0) {
        }
        runHostCommand("mv '" + unixRight + "t' '" + unixRight + "t.old' && ln -s '" + withoutSeparator(unixOutside) +
                       "' '" + unixRight + "t'");
    });
    copyLeftToRight(context);
    done = true;
    swapper.join();
    Names names = entriesAt(extendedOf(outside.root()));
    EXPECT_EQ(names.size(), 400u);
    for (int i = 0; i < 400; ++i) EXPECT_EQ(readFile(outside.path("f" + std::to_string(i) + ".txt")), "outside") << i;
}

// A case respell goes through a temporary name: one left behind by an earlier run cut off
// midway (the same process id) is passed over, not a reason for "no".
TEST_F(Trees, ARespellPassesOverTemporaryNamesLeftBehind) {
    if (unixPathOf(right).empty()) GTEST_SKIP() << "needs a host folder";
    tree.file("L\\Report.doc", "new");
    std::string old = tree.file("R\\report.doc", "old");
    for (int n = 0; n < 32; ++n) {
        char name[64];
        wsprintfA(name, "~vlc%lx-r%x", GetCurrentProcessId(), n);
        tree.file("R\\" + std::string(name), "left behind");
    }
    compareFolders(context);
    copyLeftToRight(context);
    EXPECT_EQ(columnOf(leftList, 1), Rows{"ok"});
    Names names = entriesAt(extendedOf(right));
    EXPECT_NE(std::find(names.begin(), names.end(), L"Report.doc"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), L"report.doc"), names.end());
    EXPECT_EQ(readFile(right + "Report.doc"), "new");
}

// After a sync, the natural clean-up (every right row checked and deleted) leaves the copies
// the sync just made: their rows name entries that are no longer the ones compared.
TEST_F(Trees, StaleRowsAfterASyncLeaveTheCopies) {
    std::string stale = uniqueName("old") + ".txt";
    std::string newer = tree.file("L\\src\\main.cpp", "new main");
    setLastWrite(newer, 133000000000000000ull);
    std::string older = tree.file("R\\src\\main.cpp", "old");
    setLastWrite(older, 132000000000000000ull);
    std::string gone = tree.file("R\\" + stale, "stale");
    compareFolders(context);
    ASSERT_EQ(rightList.names(), (Rows{gone, older}));
    copyLeftToRight(context);
    checkAll(rightList);
    deleteCheckedRows(context, Side::right, kDeleteRightDone);
    EXPECT_EQ(readFile(older), "new main");
    EXPECT_EQ(rightList.names(), Rows{older});
    EXPECT_EQ(columnOf(rightList, 1), Rows{"no"});
    EXPECT_FALSE(exists(gone));
    EXPECT_EQ(fromTrash(stale), "stale");
    emptyTrashOf(stale);
}

// An entry changed since the comparison (its size, its time, or replaced by another file or
// folder of the same name) is not the entry the row stands for: it stays, and the row says no.
TEST_F(Trees, EntriesChangedSinceTheComparisonStay) {
    struct Case {
        const char* what;
        void (*change)(const std::string& path);
        bool folder;
    } cases[] = {
        {"size", [](const std::string& p) { writeFile(p, "longer than before"); }, false},
        {"time", [](const std::string& p) { setLastWrite(p, lastWrite(p) + 30000000ull); }, false},
        // The new entry is made while the old one still stands, so that it is another one.
        {"replaced by a file alike",
         [](const std::string& p) {
             writeFile(p + ".new", readFile(p));
             setLastWrite(p + ".new", lastWrite(p));
             MoveFileExA((p + ".new").c_str(), p.c_str(), MOVEFILE_REPLACE_EXISTING);
         },
         false},
        {"folder replaced by another folder",
         [](const std::string& p) {
             CreateDirectoryA((p + ".new").c_str(), nullptr);
             writeFile(p + ".new\\inside.txt", "new");
             MoveFileA(p.c_str(), (p + ".old").c_str());
             MoveFileA((p + ".new").c_str(), p.c_str());
             removeTree(p + ".old");
         },
         true},
    };
    for (const Case& c : cases) {
        freshLists();
        std::string path =
            c.folder ? withoutSeparator(tree.folder("R\\changed")) : tree.file("R\\changed.txt", "before");
        setLastWrite(c.folder ? tree.file("R\\changed\\a.txt") : path, 132500000000000000ull);
        compareFolders(context);
        ASSERT_EQ(rightList.rowCount(), 1 + (c.folder ? 1 : 0)) << c.what;
        c.change(path);
        rightList.setCheckState(0, 1);
        for (DeleteTo to : {DeleteTo::permanently, DeleteTo::recycleBin}) {
            deleteCheckedRows(context, Side::right, kDeleteRightDone, to);
            EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << c.what;
            EXPECT_EQ(rightList.cellText(0, 1), "no") << c.what;
        }
        removeTree(path);
    }
}

// Checked entries go to the Recycle Bin, whole folders in one move, and their rows leave the
// list; rows below a folder that went with it read "ok" too.
TEST_F(Trees, DeletedEntriesStandInTheRecycleBin) {
    std::string folderName = uniqueName("folder"), fileName = uniqueName("file") + ".txt";
    std::string file = tree.file("R\\" + fileName, "file content");
    tree.file("R\\" + folderName + "\\inner\\deep.txt", "deep content");
    compareFolders(context);
    checkAll(rightList);
    deleteCheckedRows(context, Side::right, kDeleteRightDone);
    EXPECT_EQ(rightList.rowCount(), 0);
    EXPECT_EQ(entriesAt(extendedOf(right)), Names{});
    EXPECT_EQ(fromTrash(fileName), "file content");
    EXPECT_EQ(fromTrash(folderName + "/inner/deep.txt"), "deep content");
    emptyTrashOf(fileName);
    emptyTrashOf(folderName);
}

// Entries the shell cannot take exactly (a name ending in a dot, a path beyond MAX_PATH) are
// deleted off the disk as before, and nothing of them lands in the trash.
TEST_F(Trees, EntriesTheShellCannotTakeAreDeletedOffTheDisk) {
    std::string dotted = uniqueName("dotted") + ".";
    writeFileAt(extendedOf(right, std::wstring(dotted.begin(), dotted.end())), "d");
    // The folders stand on both sides, so the long file's row is the only one there.
    std::string longName(120, 'n'), deepName = uniqueName("deep") + ".txt";
    std::string folders = longName + "\\" + longName + "\\";
    makeFolderAt(extendedOf(left + folders));
    std::string deep = right + folders + deepName;
    writeFileAt(extendedOf(deep), "deep");
    ASSERT_GT(deep.size(), std::size_t(MAX_PATH));
    compareFolders(context);
    ASSERT_EQ(rightList.rowCount(), 2);
    checkAll(rightList);
    deleteCheckedRows(context, Side::right, kDeleteRightDone);
    EXPECT_EQ(rightList.rowCount(), 0);
    EXPECT_EQ(entriesAt(extendedOf(right)), Names{std::wstring(longName.begin(), longName.end())});
    EXPECT_EQ(entriesAt(extendedOf(right + folders)), Names{});
    EXPECT_EQ(fromTrash(dotted), "");
    EXPECT_EQ(fromTrash(deepName), "");
}

// A tree on a volume the desktop's trash is not on (a memory file system here; a stick or a
// second disk alike): the shell cannot move a folder to the Recycle Bin there and deletes it
// itself, by plain paths, entering folder links and reading names that hold "\". A checked
// folder holding such entries must leave everything outside the roots as it was.
TEST_F(Trees, AFolderTheShellCannotRecycleNeverTakesWhatLiesOutside) {
    std::string scratch =
        "/dev/shm/vellacor-review-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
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
TEST_F(Trees, RootsMovedTogetherAfterTheComparisonAreRefused) {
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
TEST_F(Trees, AFolderBelowASwappedTargetIsNeverMadeOrRespelledOutside) {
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
TEST_F(Trees, DISABLED_AFolderSwappedForALinkWhileTheShellRecyclesLeadsNowhere) {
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
    std::string exchange =
        "import ctypes,os; l=ctypes.CDLL(None,use_errno=True); "
        "l.renameat2(-100,b\\\"a.new\\\",-100,b\\\"a\\\",2)==0 or os._exit(1)";
    ASSERT_EQ(runHostCommand("cd '" + unixRight + "' && ln -s '" + withoutSeparator(unixPathOf(outside.root())) +
                             "' a.new && (touch '" + unixPathOf(ready) + "'; timeout 60 sh -c 'while [ -e a/" + stem +
                             "0 ]; do :; done'; python3 -c '" + exchange + "') >/dev/null 2>&1 & true"),
              0);
    while (!exists(ready)) Sleep(10);
    deleteCheckedRows(context, Side::right, kDeleteRightDone, DeleteTo::recycleBin);
    for (int wait = 0; wait < 500 && !isLinkHere(right + "a"); ++wait) Sleep(10);
    EXPECT_EQ(entriesAt(extendedOf(outside.root())).size(), 2000u);
    runHostCommand("cd \"${XDG_DATA_HOME:-$HOME/.local/share}/Trash\" && rm -rf files/" + stem + "* info/" + stem +
                   "*");
}

}  // namespace
