// The copy and delete passes at their edges: rows that lead outside the roots, links on the
// way, names that differ only in case, names whose last byte is a GBK trail byte "\", and
// entries that changed kind between the comparison and the pass.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compare_pass.h"
#include "copy_pass.h"
#include "delete_pass.h"
#include "memory_window.h"
#include "pass_roots.h"
#include "temp_tree.h"
#include "two_trees.h"

// The cases named  fail against the passes as they stand; each is enabled with the
// change that makes it pass (run them with --gtest_also_run_disabled_tests).
namespace {

using Names = std::vector<std::wstring>;

class Edges : public ::testing::Test, protected TwoTrees {
protected:
    // Files the host writes itself, for spellings Wine would fold into one.
    void hostWrite(const std::string& folder, const std::string& name, const std::string& content) {
        runHostCommand("printf '" + content + "' > '" + unixPathOf(folder) + name + "'");
    }
    // A file's content read by the host, by its exact name.
    std::string hostRead(const std::string& folder, const std::string& name) {
        std::string copy = tree.path("host-read.txt");
        runHostCommand("cp '" + unixPathOf(folder) + name + "' '" + unixPathOf(tree.root()) + "host-read.txt'");
        std::string content = readFile(copy);
        DeleteFileA(copy.c_str());
        return content;
    }
};

// Without the trailing separator, as links are told apart.
std::string linkTarget(const TempTree& tree) { return tree.root().substr(0, tree.root().size() - 1); }

// A folder link in the right tree leads out of it: the comparison lists what lies behind it
// as right-only rows, and deleting them all must leave the outside folder whole.
TEST_F(Edges, DeleteOfEveryRightRowNeverReachesThroughAFolderLink) {
    TempTree outside;
    std::string precious = outside.file("sub\\precious.txt", "keep");
    std::string top = outside.file("top.txt", "keep too");
    if (!makeFolderLink(linkTarget(outside), right + "ext")) GTEST_SKIP() << "no folder links here";
    compareFolders(context);
    ASSERT_GT(rightList.rowCount(), 0);
    checkAll(rightList);
    deleteCheckedRows(context, Side::right, kDeleteRightDone);
    EXPECT_EQ(readFile(precious), "keep");
    EXPECT_EQ(readFile(top), "keep too");
}

// A folder link on the right stands where the left has a real folder: the copy must not put
// the left's files into the folder outside that the link leads to.
TEST_F(Edges, CopyNeverWritesThroughAFolderLinkOnTheRight) {
    TempTree outside;
    outside.file("old.txt", "outside");
    tree.file("L\\ext\\new.txt", "left");
    if (!makeFolderLink(linkTarget(outside), right + "ext")) GTEST_SKIP() << "no folder links here";
    compareFolders(context);
    copyLeftToRight(context);
    EXPECT_FALSE(exists(outside.path("new.txt")));
    EXPECT_EQ(readFile(outside.path("old.txt")), "outside");
}

// The right tree holds a link to the left root: the left tree is then a part of the right
// one, and neither a copy nor a delete may change the left tree's own files.
TEST_F(Edges, RightTreeLinkedToTheLeftRootNeverChangesTheLeftTree) {
    std::string own = tree.file("L\\f.txt", "left's own file");
    tree.file("L\\in\\f.txt", "inner, longer content");
    if (!makeFolderLink(left.substr(0, left.size() - 1), right + "in")) GTEST_SKIP() << "no folder links here";
    compareFolders(context);
    copyLeftToRight(context);
    EXPECT_EQ(readFile(own), "left's own file");
    leftList.deleteAllRows();
    rightList.deleteAllRows();
    window.messages.clear();
    compareFolders(context);
    checkAll(rightList);
    deleteCheckedRows(context, Side::right, kDeleteRightDone);
    EXPECT_EQ(readFile(own), "left's own file");
    EXPECT_TRUE(exists(left + "in\\f.txt"));
}

// Rows that do not lie below the list's root, that are a root itself, or that are relative to
// the current folder or drive (set to a folder of the tree here) delete nothing.
TEST_F(Edges, DeleteKeepsBelowTheRoots) {
    std::string work = tree.folder("work");
    char saved[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, saved);
    ASSERT_TRUE(SetCurrentDirectoryA(work.c_str()));
    struct Case {
        std::string row, keeps;
    } cases[] = {
        {tree.path("outside.txt"), "outside.txt"},
        {tree.path("outside\\"), "outside\\in.txt"},
        {left, "L\\a.txt"},                         // the root itself
        {left + "..\\outside.txt", "outside.txt"},  // through ".."
        {"rel.txt", "work\\rel.txt"},               // relative to the current folder
        {"sub\\rel.txt", "work\\sub\\rel.txt"},
        {work.substr(2) + "rel.txt", "work\\rel.txt"},  // rooted at the current drive
    };
    for (const Case& c : cases) {
        std::string kept = tree.file(c.keeps, "keep");
        rightList.deleteAllRows();
        checkedRow(rightList, c.row);
        deleteCheckedRows(context, Side::right, kDeleteRightDone);
        EXPECT_TRUE(exists(kept)) << c.row;
        EXPECT_EQ(resultsOf(rightList), Rows{"no"}) << c.row;
    }
    SetCurrentDirectoryA(saved);
}

// A row with ".." in it never sends a copy outside the right root, whatever the separators,
// even when the roots lie at different depths.
TEST_F(Edges, CopyRowsWithDotDotStayBelowTheRightRoot) {
    std::string deepLeft = tree.folder("a\\L");
    window.leftRoot = deepLeft;
    tree.file("a\\s.txt", "source outside the left root");
    tree.file("L\\sub\\t.txt", "t");
    Rows texts = {deepLeft + "..\\s.txt", deepLeft + "q\\..\\..\\s.txt", deepLeft + "q/../../s.txt",
                  deepLeft + "..\\..\\L\\sub\\t.txt", deepLeft + "..\\..\\L\\sub\\"};
    for (const std::string& text : texts) checkedRow(leftList, text);
    copyLeftToRight(context);
    EXPECT_EQ(resultsOf(leftList), (Rows{"no", "no", "no", "no", ""}));  // a folder row keeps its text
    EXPECT_EQ(entriesAt(extendedOf(tree.root())), (Names{L"L", L"R", L"a"}));
}

// A row that cannot be done leaves no folder behind on the right either.
TEST_F(Edges, CopyRowThatCannotBeDoneMakesNoFolderOnTheWay) {
    tree.file("s.txt", "s");
    checkedRow(leftList, left + "q\\..\\..\\s.txt");
    copyLeftToRight(context);
    EXPECT_EQ(resultsOf(leftList), Rows{"no"});
    EXPECT_EQ(entriesAt(extendedOf(right)), Names{});
}

// Roots given in other forms (the extended prefix, "." and ".." parts, forward slashes, a
// trailing dot as every Windows program reads it): the copy lands in the folder the right root
// names, never in a folder "R." beside it, and a comparison afterwards finds every pair.
TEST_F(Edges, RootsInOtherFormsCopyIntoTheFolderTheyName) {
    std::string dotted = tree.path("R.");
    makeFolderAt(extendedOf(dotted));
    tree.file("L\\sub\\a.txt", "a");
    std::string slashes = right;
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    struct Case {
        std::string leftRoot, rightRoot, lands;
    } cases[] = {
        {"\\\\?\\" + left, "\\\\?\\" + right, right},
        {left + ".\\", tree.path("L\\..\\R\\"), right},
        {left, slashes, right},
        {left, dotted, right},
    };
    for (const Case& c : cases) {
        removeTreeAt(extendedOf(right + "sub"));
        removeTreeAt(extendedOf(dotted + "\\sub"));
        leftList.deleteAllRows();
        rightList.deleteAllRows();
        caches.clear();
        window.leftRoot = c.leftRoot;
        window.rightRoot = c.rightRoot;
        compareFolders(context);
        copyLeftToRight(context);
        EXPECT_TRUE(existsAt(extendedOf(c.lands + "sub\\a.txt"))) << c.rightRoot;
        EXPECT_EQ(entriesAt(extendedOf(tree.root())), (Names{L"L", L"R", L"R."})) << c.rightRoot;
        EXPECT_EQ(entriesAt(extendedOf(dotted)), Names{}) << c.rightRoot;
        leftList.deleteAllRows();
        compareFolders(context);
        EXPECT_EQ(leftList.rowCount(), 0) << c.rightRoot;
    }
}

// Rows of a comparison whose root was given in another form are deleted like any others.
TEST_F(Edges, RowsOfRootsInOtherFormsAreDeleted) {
    std::string slashes = right;
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    for (const std::string& rightRoot : {"\\\\?\\" + right, right + ".\\", slashes}) {
        tree.file("R\\only\\b.txt", "b");
        tree.file("R\\c.txt", "c");
        rightList.deleteAllRows();
        caches.clear();
        window.rightRoot = rightRoot;
        compareFolders(context);
        ASSERT_EQ(rightList.rowCount(), 3) << rightRoot;
        for (int r = 0; r < 3; ++r) rightList.setCheckState(r, rightList.cellText(r, 0).ends_with("b.txt") ? 0 : 1);
        deleteCheckedRows(context, Side::right, kDeleteRightDone);
        EXPECT_EQ(rightList.rowCount(), 1) << rightRoot;  // the file row left unchecked
        EXPECT_EQ(entriesAt(extendedOf(right)), Names{}) << rightRoot;
    }
}

// A file row whose name now belongs to a folder full of files is not that folder's row.
TEST_F(Edges, DeleteOfAFileRowNeverRemovesTheFolderNowStandingThere) {
    std::string folder = tree.folder("R\\report");
    std::string inner = tree.file("R\\report\\draft.txt", "keep");
    checkedRow(rightList, right + "report");
    deleteCheckedRows(context, Side::right, kDeleteRightDone);
    EXPECT_TRUE(exists(inner));
    EXPECT_EQ(resultsOf(rightList), Rows{"no"});
}

// A row planned as a file whose source is now a folder, and the other way round: the copy
// makes nothing for it.
TEST_F(Edges, CopyOfARowWhoseSourceChangedKindMakesNothing) {
    tree.file("L\\was-file\\inner.txt", "now a folder");
    tree.file("L\\was-folder", "now a file");
    checkedRow(leftList, left + "was-file");
    checkedRow(leftList, left + "was-folder\\");
    copyLeftToRight(context);
    EXPECT_EQ(resultsOf(leftList), (Rows{"no", ""}));  // a folder row keeps its text
    EXPECT_EQ(entriesAt(extendedOf(right)), Names{});
}

// The right holds a.txt and A.txt side by side (a Linux folder), the left only the latter:
// the copy may replace A.txt, never a.txt, and nothing temporary stays.
TEST_F(Edges, CopyBesideBothSpellingsReplacesOnlyItsOwn) {
    if (unixPathOf(right).empty()) GTEST_SKIP() << "needs a host file system that tells case apart";
    Rows stems = {"a", "b", "c", "d", "e", "f", "g", "h", "ab", "cd", "report", "xt_mark"};
    auto upperOf = [](std::string text) {
        CharUpperA(text.data());
        return text;
    };
    for (const std::string& stem : stems) {
        hostWrite(left, upperOf(stem) + ".txt", "new");
        hostWrite(right, stem + ".txt", "lower");
        hostWrite(right, upperOf(stem) + ".txt", "upper");
        checkedRow(leftList, left + upperOf(stem) + ".txt");
    }
    copyLeftToRight(context);
    for (std::size_t i = 0; i < stems.size(); ++i) {
        EXPECT_EQ(hostRead(right, stems[i] + ".txt"), "lower") << stems[i] << ".txt, another entry, was replaced";
        EXPECT_EQ(hostRead(right, upperOf(stems[i]) + ".txt"), leftList.cellText(int(i), 1) == "ok" ? "new" : "upper")
            << upperOf(stems[i]) << ".txt, row reads " << leftList.cellText(int(i), 1);
    }
    EXPECT_EQ(entriesAt(extendedOf(right)).size(), 2 * stems.size());  // no temporary file left
}

// The left holds t0.txt and T0.txt side by side (a Linux folder), the right t0.txt alone, and
// so on for many names: the two rows of a name run at the same time, and while one looks at
// the target the other must still be able to replace it (an open file cannot be replaced).
// Each lower-case row lands whole; an upper-case row lands only beside it, never over it.
TEST_F(Edges, CaseTwinRowsRunTogetherEachStillReplacesItsOwnTarget) {
    if (unixPathOf(right).empty()) GTEST_SKIP() << "needs a host file system that tells case apart";
    const std::string unixLeft = unixPathOf(left), unixRight = unixPathOf(right);
    constexpr int kNames = 48;
    std::string script;
    Rows own;
    for (int i = 0; i < kNames; ++i) {
        std::string name = "t" + std::to_string(i) + ".txt", twin = "T" + std::to_string(i) + ".txt";
        script += "printf new > '" + unixLeft + name + "'; printf twin > '" + unixLeft + twin + "'; printf old > '" +
                  unixRight + name + "'; ";
        checkedRow(leftList, left + name);
        checkedRow(leftList, left + twin);
        own.push_back(name);
    }
    runHostCommand(script + "true");
    copyLeftToRight(context);
    std::size_t twinsPlaced = 0;
    for (int i = 0; i < kNames; ++i) {
        EXPECT_EQ(leftList.cellText(2 * i, 1), "ok") << own[i];
        EXPECT_EQ(readFile(right + own[i]), "new") << own[i];
        if (leftList.cellText(2 * i + 1, 1) == "ok") ++twinsPlaced;
    }
    EXPECT_EQ(entriesAt(extendedOf(right)).size(), kNames + twinsPlaced);  // no temporary file left
}

// A left entry whose name is the short (8.3) name of a right entry with a long name, say
// LONG~4ZH for "longname of a folder": the system answers the short name with that entry, but
// it is not the row's counterpart. Nothing is written into that folder or over that file.
TEST_F(Edges, CopyNeverTakesAnEntryAnsweringByItsShortName) {
    std::string longFile = tree.file("R\\longname of a file.txt", "precious");
    std::string kept = tree.file("R\\longname of a folder\\inner.txt", "kept");
    auto shortNameOf = [](const std::string& path) {
        wchar_t buffer[1024] = {};
        GetShortPathNameW(extendedOf(path).c_str(), buffer, 1024);
        std::wstring wide = buffer;
        return std::string(wide.begin() + wide.rfind(L'\\') + 1, wide.end());  // ASCII
    };
    std::string fileAlias = shortNameOf(longFile), folderAlias = shortNameOf(right + "longname of a folder");
    if (fileAlias.find('~') == std::string::npos || folderAlias.find('~') == std::string::npos) {
        GTEST_SKIP() << "no short names here";
    }
    checkedRow(leftList, tree.file("L\\" + fileAlias, "new"));
    checkedRow(leftList, tree.folder("L\\" + folderAlias));
    checkedRow(leftList, tree.file("L\\" + folderAlias + "\\inner.txt", "new"));
    copyLeftToRight(context);
    EXPECT_EQ(readFile(longFile), "precious");
    EXPECT_EQ(readFile(kept), "kept");
    EXPECT_EQ(entriesAt(extendedOf(right + "longname of a folder")), Names{L"inner.txt"});
    // A row reads "ok" only where its own entry now stands beside the long-named ones.
    Names expected = {L"longname of a file.txt", L"longname of a folder"};
    if (leftList.cellText(0, 1) == "ok") expected.push_back(std::wstring(fileAlias.begin(), fileAlias.end()));
    if (leftList.cellText(1, 1) == "ok") expected.push_back(std::wstring(folderAlias.begin(), folderAlias.end()));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entriesAt(extendedOf(right)), expected);
    EXPECT_NE(leftList.cellText(2, 1), "ok");
}

// The right holds "sub" and "SUB", the left "Sub": neither right folder is renamed away, and
// the copy lands in one of three spellings only if the row says "ok".
TEST_F(Edges, CopyIntoAThirdSpellingLeavesBothRightFoldersInPlace) {
    if (unixPathOf(right).empty()) GTEST_SKIP() << "needs a host file system that tells case apart";
    std::string unix = unixPathOf(right);
    runHostCommand("mkdir '" + unix + "sub' '" + unix + "SUB'; printf lower > '" + unix +
                   "sub/k.txt'; printf upper > '" + unix + "SUB/k.txt'");
    tree.file("L\\Sub\\new.txt", "new");
    checkedRow(leftList, left + "Sub\\new.txt");
    copyLeftToRight(context);
    EXPECT_EQ(hostRead(right, "sub/k.txt"), "lower");
    EXPECT_EQ(hostRead(right, "SUB/k.txt"), "upper");
    Names names = entriesAt(extendedOf(right));
    EXPECT_TRUE(names == (Names{L"SUB", L"sub"}) || names == (Names{L"SUB", L"Sub", L"sub"})) << names.size();
}

// Names that differ only in case are two entries: a delete takes exactly the one its row
// spells, file or folder.
TEST_F(Edges, DeleteBesideBothSpellingsTakesOnlyItsOwn) {
    if (unixPathOf(right).empty()) GTEST_SKIP() << "needs a host file system that tells case apart";
    std::string unix = unixPathOf(right);
    runHostCommand("printf x > '" + unix + "a.txt'; printf X > '" + unix + "A.txt'; mkdir '" + unix + "dir' '" + unix +
                   "DIR'; printf x > '" + unix + "dir/in.txt'; printf X > '" + unix + "DIR/in.txt'");
    checkedRow(rightList, right + "A.txt");
    checkedRow(rightList, right + "DIR\\");
    deleteCheckedRows(context, Side::right, kDeleteRightDone);
    EXPECT_EQ(entriesAt(extendedOf(right)), (Names{L"a.txt", L"dir"}));
    EXPECT_EQ(entriesAt(extendedOf(right + "dir")), Names{L"in.txt"});
    EXPECT_EQ(rightList.rowCount(), 0);
}

// Names whose last byte is a GBK trail byte 5C (乗 81 5C, 圽 88 5C, 淺 9C 5C), with dots and
// spaces after them, are copied and deleted as themselves.
TEST_F(Edges, TrailByteNamesWithDotsAndSpacesCopyAndDeleteAsThemselves) {
    writeFileAt(extendedOf(left + ansi("乗.\\圽.")), "one");
    writeFileAt(extendedOf(left + ansi("乗.\\淺 ")), "two");
    writeFileAt(extendedOf(left + ansi("圽\\乗")), "three");
    compareFolders(context);
    copyLeftToRight(context);
    for (const std::string& result : resultsOf(leftList)) EXPECT_EQ(result, "ok");
    EXPECT_EQ(entriesAt(extendedOf(right + ansi("乗."))), entriesAt(extendedOf(left + ansi("乗."))));

    leftList.deleteAllRows();
    rightList.deleteAllRows();
    compareFolders(context);
    EXPECT_EQ(leftList.rowCount(), 0);
    for (const std::string& text : {right + ansi("乗.\\圽."), right + ansi("乗.\\"), right + ansi("圽\\乗")})
        checkedRow(rightList, text);
    deleteCheckedRows(context, Side::right, kDeleteRightDone);
    EXPECT_EQ(rightList.rowCount(), 0);
    EXPECT_EQ(entriesAt(extendedOf(right)), (Names{L"\u573D"}));  // emptied, the folder stays
}

// "docs." and "docs" are two folders: a copy into the left's "docs." makes "docs." on the
// right beside the right's own "docs", never renaming that one.
TEST_F(Edges, CopyIntoADottedFolderNeverRenamesThePlainOne) {
    for (const std::string& name : {std::string("docs"), ansi("乗")}) {
        std::string plain = tree.file(std::string("R\\") + name + "\\keep.txt", "keep");
        writeFileAt(extendedOf(left + name + ".\\x.txt"), "x");
        leftList.deleteAllRows();
        checkedRow(leftList, left + name + ".\\x.txt");
        copyLeftToRight(context);
        EXPECT_EQ(readFile(plain), "keep") << name;
        EXPECT_TRUE(existsAt(extendedOf(right + name + ".\\x.txt"))) << name;
        EXPECT_EQ(resultsOf(leftList), Rows{"ok"}) << name;
    }
}

// Names of 255 characters, the most a name may have, in a path far beyond MAX_PATH.
TEST_F(Edges, LongestNamesCopyAndDelete) {
    std::string name(255, 'n');
    std::string folder(255, 'd');
    writeFileAt(extendedOf(left + folder + "\\" + name), "long");
    compareFolders(context);
    copyLeftToRight(context);
    EXPECT_EQ(resultsOf(leftList), (Rows{"ok", "ok"}));
    EXPECT_TRUE(existsAt(extendedOf(right + folder + "\\" + name)));
    EXPECT_EQ(entriesAt(extendedOf(right + folder)), Names{std::wstring(255, L'n')});
    checkedRow(rightList, right + folder + "\\" + name);
    checkedRow(rightList, right + folder + "\\");
    deleteCheckedRows(context, Side::right, kDeleteRightDone);
    EXPECT_EQ(rightList.rowCount(), 0);
    EXPECT_EQ(entriesAt(extendedOf(right)), Names{});
}

// A target held open by another program: the row reads "ok" with the whole new file in
// place, or "no" with the old one; no temporary file stays either way.
TEST_F(Edges, CopyOntoATargetOpenElsewhere) {
    std::string source = tree.file("L\\held.txt", "new content");
    std::string target = tree.file("R\\held.txt", "old");
    for (DWORD share : {DWORD(0), DWORD(FILE_SHARE_READ), DWORD(FILE_SHARE_READ | FILE_SHARE_DELETE)}) {
        writeFile(target, "old");
        leftList.deleteAllRows();
        checkedRow(leftList, source);
        HANDLE held = CreateFileA(target.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        copyLeftToRight(context);
        CloseHandle(held);
        std::string now = readFile(target);
        EXPECT_EQ(now, resultsOf(leftList) == Rows{"ok"} ? "new content" : "old") << "share " << share;
        EXPECT_EQ(entriesAt(extendedOf(right)), Names{L"held.txt"}) << "share " << share;
    }
}

// A right root that does not exist yet but would lie inside the left root is refused like
// one that exists: the copy must not make it and fill it with the left's own files.
TEST_F(Edges, CopyRefusesAMissingRightRootInsideTheLeftRoot) {
    tree.file("L\\a.txt", "a");
    window.rightRoot = left + "mirror";
    compareFolders(context);
    copyLeftToRight(context);
    EXPECT_FALSE(exists(left + "mirror"));
}

// The roots are read again for each row; a right root changed during the pass to a folder
// inside the left root must not receive copies either.
TEST_F(Edges, RightRootChangedDuringTheCopyToInsideTheLeftRootIsRefused) {
    struct ShiftingWindow : MemoryWindow {
        std::string later;
        int reads = 0;
        std::string rootText(Side side) override {
            if (side == Side::right && ++reads > 2) return later;
            return MemoryWindow::rootText(side);
        }
    } shifting;
    shifting.leftRoot = left;
    shifting.rightRoot = right;
    shifting.later = tree.folder("L\\nested");
    for (int i = 0; i < 40; ++i) uncheckedRow(leftList, tree.file("L\\f" + std::to_string(i) + ".txt", "x"));
    PassContext shiftingContext{shifting, leftList, rightList, caches};
    copyLeftToRight(shiftingContext);
    EXPECT_EQ(entriesAt(extendedOf(left + "nested")), Names{});
}

// Roots that are one folder or lie one inside the other through a link are refused by the
// copy too: nothing is copied.
TEST_F(Edges, CopyRefusesRootsOverlappingThroughLinks) {
    std::string parent = tree.folder("p");
    std::string inner = tree.folder("p\\L");
    std::string file = tree.file("p\\L\\f.txt", "f");
    std::string toParent = tree.path("to-parent"), toInner = tree.path("to-inner");
    if (!makeFolderLink(parent.substr(0, parent.size() - 1), toParent) ||
        !makeFolderLink(inner.substr(0, inner.size() - 1), toInner)) {
        GTEST_SKIP() << "no folder links here";
    }
    struct Case {
        std::string leftRoot, rightRoot;
    } cases[] = {
        {inner, toParent},                   // the right root is a link to the left's parent
        {toParent, inner},                   // and the other way round
        {inner, toInner},                    // a link to the left root itself
        {inner, toParent + "\\.\\L\\..\\"},  // dots on the way
        {inner, tree.path("p\\L.\\..\\L")},  // a component with a trailing dot resolved away
    };
    for (const Case& c : cases) {
        leftList.deleteAllRows();
        window.messages.clear();
        window.leftRoot = c.leftRoot;
        window.rightRoot = c.rightRoot;
        checkedRow(leftList, c.leftRoot + (c.leftRoot.back() == '\\' ? "" : "\\") + "f.txt");
        copyLeftToRight(context);
        EXPECT_EQ(window.messages, Rows{kRootsOverlap}) << c.leftRoot << " | " << c.rightRoot;
        EXPECT_EQ(entriesAt(extendedOf(inner)), Names{L"f.txt"}) << c.leftRoot << " | " << c.rightRoot;
    }
}

// "a." and "a" are two names: a row spelled "a." neither deletes "a" nor replaces it.
TEST_F(Edges, TrailingDotRowsNeverReachThePlainName) {
    std::string plain = tree.file("R\\a", "plain");
    tree.file("R\\b", "plain b");
    writeFileAt(extendedOf(left + "b."), "dotted");
    checkedRow(rightList, right + "a.");
    checkedRow(rightList, right + "a ");
    deleteCheckedRows(context, Side::right, kDeleteRightDone);
    EXPECT_EQ(resultsOf(rightList), (Rows{"no", "no"}));
    EXPECT_EQ(readFile(plain), "plain");
    checkedRow(leftList, left + "b.");
    copyLeftToRight(context);
    EXPECT_EQ(resultsOf(leftList), Rows{"ok"});
    EXPECT_EQ(readFile(right + "b"), "plain b");
    EXPECT_EQ(entriesAt(extendedOf(right)), (Names{L"a", L"b", L"b."}));
}

// Rows of a comparison made with another spelling of the left root: a folder row reads "ok"
// only when its folder stands on the right afterwards.
TEST_F(Edges, FolderRowReadsOkOnlyWhenItsFolderStandsOnTheRight) {
    tree.folder("L\\only-left");
    compareFolders(context);
    ASSERT_EQ(leftList.names(), Rows{left + "only-left\\"});
    std::string upper = left;
    CharUpperA(upper.data());
    window.leftRoot = upper;
    copyLeftToRight(context);
    std::string result = leftList.cellText(0, 1);
    EXPECT_TRUE(result != "ok" || exists(right + "only-left")) << result;
}

// A file row whose target is a folder, or whose target folder is a file: "no", and both
// stay as they were.
TEST_F(Edges, CopyNeverReplacesAFolderOrWritesIntoAFile) {
    std::string a = tree.file("L\\a.txt", "new");
    std::string b = tree.file("L\\f\\b.txt", "new");
    std::string inFolder = tree.file("R\\a.txt\\keep.txt", "keep");
    std::string blocker = tree.file("R\\f", "a file");
    checkedRow(leftList, a);
    checkedRow(leftList, b);
    copyLeftToRight(context);
    EXPECT_EQ(resultsOf(leftList), (Rows{"no", "no"}));
    EXPECT_EQ(readFile(inFolder), "keep");
    EXPECT_EQ(readFile(blocker), "a file");
    EXPECT_EQ(entriesAt(extendedOf(right)), (Names{L"a.txt", L"f"}));
}

// A folder with a read-only file deep inside and a name outside the code page: everything
// else goes, the row reads "no" and stays, and the folder with the read-only file remains.
TEST_F(Edges, DeleteOfAFolderHoldingAReadOnlyFileReadsNo) {
    std::string big = tree.folder("R\\big");
    writeFileAt(extendedOf(big, L"Stra\u00DFe\\x.txt"));
    std::string ro = tree.file("R\\big\\d1\\d2\\ro.txt", "ro");
    setReadOnly(ro, true);
    tree.file("R\\big\\d1\\other.txt");
    checkedRow(rightList, big);
    deleteCheckedRows(context, Side::right, kDeleteRightDone, DeleteTo::permanently);
    EXPECT_EQ(rightList.names(), Rows{big});
    EXPECT_EQ(resultsOf(rightList), Rows{"no"});
    EXPECT_TRUE(exists(ro));
    EXPECT_EQ(entriesAt(extendedOf(big)), Names{L"d1"});
    setReadOnly(ro, false);
}

}  // namespace
