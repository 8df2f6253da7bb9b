// Links and the folders both trees reach: a link to a file is never deleted through (its
// target stays where it is and out of the Recycle Bin), and a folder that one tree reaches
// through a link into the other, or that both reach through links to one folder outside them,
// is never written into by a delete or a copy; where both reach it at the same place, nothing
// below it is listed. The links are made by the host (Unix symlinks under Wine).
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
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

std::string withoutSeparator(const std::string& folder) { return folder.substr(0, folder.size() - 1); }

// Whether the host sees a (Unix) link at the path, dangling or not.
bool linkStands(const std::string& path) { return runHostCommand("test -L '" + unixPathOf(path) + "'") == 0; }

// Whether the desktop's trash, the Recycle Bin under Wine, holds an entry of that name.
bool inTrash(const std::string& name) {
    return runHostCommand("test -e \"${XDG_DATA_HOME:-$HOME/.local/share}/Trash/files/" + name +
                          "\" -o -L \"${XDG_DATA_HOME:-$HOME/.local/share}/Trash/files/" + name + "\"") == 0;
}

class Links : public ::testing::Test, protected TwoTrees {
protected:
    void SetUp() override {
        if (unixPathOf(right).empty()) GTEST_SKIP() << "the links are made by the host";
    }

    // A host symlink at linkPath to target (a file or a folder, no trailing separator).
    void link(const std::string& target, const std::string& linkPath) {
        ASSERT_EQ(runHostCommand("ln -s '" + unixPathOf(target) + "' '" + unixPathOf(linkPath) + "'"), 0) << linkPath;
    }
    void freshLists() {
        leftList.deleteAllRows();
        rightList.deleteAllRows();
        caches.clear();
        caches.rootsApart.reset();
    }
    static std::string reasonOf(MemoryList& list, const std::string& text) {
        for (const RowState& row : list.allRows()) {
            if (row.text == text) return row.reason;
        }
        return "(no row)";
    }
};

// Right-only links to a left file, to a file outside both roots, and (in a folder the delete
// empties through handles, as it holds the case twins t.txt and T.txt) one named like its
// target; and a link whose target went after the comparison. Into the Recycle Bin and off the
// disk: every target stands unchanged at its place and is not in the trash, and a link's row
// reads "ok" only where the link itself is gone.
TEST_F(Links, ALinkToAFileIsNeverDeletedThrough) {
    for (DeleteTo to : {DeleteTo::recycleBin, DeleteTo::permanently}) {
        SCOPED_TRACE(to == DeleteTo::recycleBin ? "recycle bin" : "off the disk");
        freshLists();
        TempTree outside;
        std::string shared = uniqueName("shared") + ".txt";
        std::string leftFile = tree.file("L\\" + shared, "left's own");
        std::string outsideFile = outside.file("outside.txt", "outside");
        std::string goneFile = outside.file("gone.txt", "soon gone");
        std::string toLeft = right + uniqueName("to-left") + ".txt";
        std::string toOutside = right + uniqueName("to-outside") + ".txt";
        std::string dangling = right + uniqueName("dangling") + ".txt";
        std::string twins = uniqueName("twins");
        std::string sameName = right + twins + "\\" + shared;
        // Made by the host: under Wine, making T.txt would open t.txt.
        std::string unixTwins = unixPathOf(tree.folder("R\\" + twins));
        ASSERT_EQ(runHostCommand("cd '" + unixTwins + "' && printf lower > t.txt && printf upper > T.txt"), 0);
        link(leftFile, toLeft);
        link(outsideFile, toOutside);
        link(goneFile, dangling);
        link(leftFile, sameName);
        compareFolders(context);
        for (const std::string& row : {toLeft, toOutside, dangling, sameName}) {
            EXPECT_NE(reasonOf(rightList, row), "(no row)") << row;
        }
        ASSERT_TRUE(DeleteFileA(goneFile.c_str()));
        checkAll(rightList);
        deleteCheckedRows(context, Side::right, kDeleteRightDone, to);

        EXPECT_EQ(readFile(leftFile), "left's own");
        EXPECT_EQ(readFile(outsideFile), "outside");
        EXPECT_FALSE(inTrash(shared));
        EXPECT_FALSE(exists(goneFile));
        for (const std::string& row : {toLeft, toOutside, dangling, sameName}) {
            std::string name = row.substr(row.rfind('\\') + 1);
            EXPECT_FALSE(inTrash(name)) << row;
            std::string reason = reasonOf(rightList, row);
            // A row that left the list read "ok": then its own link must be gone.
            if (reason == "(no row)") {
                EXPECT_FALSE(linkStands(row)) << row;
            } else {
                EXPECT_TRUE(linkStands(row)) << row;
            }
            emptyTrashOf(name);
        }
        // The twins went through handles; the folder stays with the link, its row "no".
        EXPECT_FALSE(exists(right + twins + "\\t.txt"));
        EXPECT_FALSE(exists(right + twins + "\\T.txt"));
        EXPECT_EQ(reasonOf(rightList, right + twins + "\\"), kReasonHoldsFileLink);
        if (linkStands(toLeft)) EXPECT_EQ(reasonOf(rightList, toLeft), kReasonFileLinkStays);
        // By the host: a delete under Wine would take the links' targets.
        runHostCommand("rm -rf '" + unixPathOf(withoutSeparator(right)) + "' '" + unixPathOf(leftFile) + "'");
        tree.folder("R");
    }
}

// In a folder of a system that tells case apart, t.txt is a link to its case twin T.txt; only
// the link's row is checked. The whole path the open link reports differs from the row's only
// in case: the twin stays, and so does the link.
TEST_F(Links, ALinkToItsCaseTwinNeverTakesTheTwin) {
    std::string twins = tree.folder("R\\twins");
    ASSERT_EQ(runHostCommand("cd '" + unixPathOf(twins) + "' && printf twin > T.txt && ln -s T.txt t.txt"), 0);
    for (DeleteTo to : {DeleteTo::recycleBin, DeleteTo::permanently}) {
        rightList.deleteAllRows();
        rightList.setCheckState(rightList.appendRow(twins + "t.txt"), 1);
        deleteCheckedRows(context, Side::right, kDeleteRightDone, to);
        EXPECT_EQ(columnOf(rightList, 1), Rows{"no"});
        EXPECT_EQ(readFile(twins + "T.txt"), "twin");
        EXPECT_TRUE(linkStands(twins + "t.txt"));
    }
}

// L\Documents is a link to R\Docs, L\Deep one to R\Up\Inner: the right rows at and below those
// folders, and the folder holding one, read "no" on delete and the left's files through the
// links stand; a copy into R\Docs is refused and writes nothing there. The same after the
// roots' walk is taken afresh by the delete, not remembered from the comparison.
TEST_F(Links, AFolderTheLeftReachesThroughALinkIsNeverWrittenFromEitherSide) {
    tree.file("R\\Docs\\letter.txt", "right's letter");
    tree.file("R\\Up\\Inner\\note.txt", "right's note");
    tree.file("L\\Docs\\new.txt", "left's new");
    link(withoutSeparator(right) + "\\Docs", left + "Documents");
    link(right + "Up\\Inner", left + "Deep");
    for (bool remembered : {true, false}) {
        for (DeleteTo to : {DeleteTo::recycleBin, DeleteTo::permanently}) {
            SCOPED_TRACE(std::string(remembered ? "remembered" : "walked again") +
                         (to == DeleteTo::recycleBin ? ", recycle bin" : ", off the disk"));
            std::string besideName = uniqueName("beside") + ".txt";
            std::string beside = tree.file("R\\Up\\" + besideName, "beside");
            freshLists();
            compareFolders(context);
            ASSERT_FALSE(window.messages.empty());
            EXPECT_NE(window.messages.back().find(linksIntoOtherLine(2)), std::string::npos) << window.messages.back();
            Rows expected{right + "Up\\", right + "Up\\Inner\\", right + "Docs\\letter.txt", beside,
                          right + "Up\\Inner\\note.txt"};
            for (const std::string& row : expected) EXPECT_NE(reasonOf(rightList, row), "(no row)") << row;
            EXPECT_EQ(leftList.names(), Rows{left + "Docs\\new.txt"});
            if (!remembered) caches.rootsApart.reset();
            checkAll(rightList);
            deleteCheckedRows(context, Side::right, kDeleteRightDone, to);
            // What lies beside the shared folder goes as any entry; all else stays.
            EXPECT_EQ(reasonOf(rightList, beside), "(no row)");
            EXPECT_FALSE(exists(beside));
            emptyTrashOf(besideName);
            EXPECT_EQ(rightList.rowCount(), int(expected.size()) - 1);
            for (const std::string& row : {right + "Docs\\letter.txt", right + "Up\\", right + "Up\\Inner\\note.txt"}) {
                EXPECT_EQ(reasonOf(rightList, row), kReasonSharedFolder) << row;
            }
            EXPECT_EQ(readFile(left + "Documents\\letter.txt"), "right's letter");
            EXPECT_EQ(readFile(left + "Deep\\note.txt"), "right's note");

            copyLeftToRight(context);
            EXPECT_EQ(columnOf(leftList, 1), Rows{"no"});
            EXPECT_EQ(reasonOf(leftList, left + "Docs\\new.txt"), fillIn(kReasonSharedTarget, {right + "Docs"}));
            EXPECT_FALSE(exists(right + "Docs\\new.txt"));
            EXPECT_FALSE(exists(left + "Documents\\new.txt"));
        }
    }
}

// A package's left\scripts and right\scripts both link to one folder outside both roots (and
// left\tools and right\tools to another): nothing below them is listed, a sync and a second
// comparison list nothing, and deletes in them read "no" with everything staying.
TEST_F(Links, LinksOnBothSidesToOneFolderAreThatFolderTwice) {
    TempTree lib;
    std::string script = lib.file("scripts\\build.sh", "#!/bin/sh");
    std::string deep = lib.file("scripts\\sub\\deep.txt", "deep");
    std::string tool = lib.file("tools\\tool.txt", "tool");
    for (const std::string& root : {left, right}) {
        link(lib.path("scripts"), root + "scripts");
        link(lib.path("tools"), root + "tools");
    }
    tree.file("L\\own.txt", "own");
    compareFolders(context);
    EXPECT_EQ(leftList.names(), Rows{left + "own.txt"});
    EXPECT_EQ(rightList.names(), Rows{});
    ASSERT_FALSE(window.messages.empty());
    EXPECT_EQ(window.messages.back(), kCompareDone.str());
    copyLeftToRight(context);
    EXPECT_EQ(columnOf(leftList, 1), Rows{"ok"});
    freshLists();
    compareFolders(context);
    EXPECT_EQ(leftList.rowCount(), 0);
    EXPECT_EQ(rightList.rowCount(), 0);
    EXPECT_EQ(window.messages.back(), kNothingToCopy.str());

    for (auto [side, root] : {std::pair{Side::right, right}, std::pair{Side::left, left}}) {
        MemoryList& list = side == Side::left ? leftList : rightList;
        for (const std::string& text :
             {root + "scripts\\build.sh", root + "scripts\\sub\\", root + "tools\\tool.txt"}) {
            list.setCheckState(list.appendRow(text), 1);
        }
        deleteCheckedRows(context, side, kDeleteRightDone, DeleteTo::permanently);
        EXPECT_EQ(columnOf(list, 1), (Rows{"no", "no", "no"}));
        list.deleteAllRows();
    }
    EXPECT_EQ(readFile(script), "#!/bin/sh");
    EXPECT_EQ(readFile(deep), "deep");
    EXPECT_EQ(readFile(tool), "tool");
}

}  // namespace
