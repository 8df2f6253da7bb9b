// The copy and delete passes on real trees under %TEMP%, with the in-memory window.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stop_token>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "compare_pass.h"
#include "copy_over.h"
#include "copy_pass.h"
#include "delete_pass.h"
#include "fat_volume.h"
#include "fs/find.h"
#include "fs/held_folder.h"
#include "memory_window.h"
#include "ordered_workers.h"
#include "row_reason.h"
#include "safe_copy.h"
#include "temp_tree.h"
#include "test_times.h"
#include "two_trees.h"
#include "volume_kind.h"

namespace {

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

// The helper program beside this test's exe.
std::string helperCommand(const std::string& arguments) {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path = self;
    path = path.substr(0, path.rfind('\\') + 1) + "pass_helper.exe";
    return "\"" + path + "\" " + arguments;
}

class Passes : public ::testing::Test, protected TwoTrees {
protected:
    Passes() { window.copyPeriod = 100; }
};

TEST_F(Passes, CopyPutsEveryRowInPlaceCheckedOrNot) {
    std::string a = tree.file("L\\a.txt", "alpha");
    std::string b = tree.file("L\\sub\\deep\\b.txt", "beta");
    tree.folder("L\\newdir");
    uncheckedRow(leftList, left + "newdir\\");
    uncheckedRow(leftList, a);
    checkedRow(leftList, b);
    std::string root = left;
    caches.leftFiles.fill(root);
    root = right;
    caches.rightFiles.fill(root);
    copyLeftToRight(context);
    EXPECT_EQ(resultsOf(leftList), (Rows{"ok", "ok", "ok"}));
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

// A copy whose rows read "no" names the first five of them in its closing message, each with
// why, in row order, and marks that there are more; a keyboard user reads them there.
TEST_F(Passes, CopyNamesItsFirstFiveFailedRowsWithWhy) {
    uncheckedRow(leftList, tree.file("L\\ok.txt", "fine"));
    for (int i = 1; i <= 7; ++i) uncheckedRow(leftList, left + "gone" + std::to_string(i) + ".txt");
    copyLeftToRight(context);
    EXPECT_EQ(resultsOf(leftList), (Rows{"ok", "no", "no", "no", "no", "no", "no", "no"}));
    std::string expected = kCopyDone.str() + "\r\n" + ansi("其中7行为 no，鼠标停在该行上可看原因。");
    for (int i = 1; i <= 5; ++i) {
        expected += "\r\n" + left + "gone" + std::to_string(i) + ".txt" + ansi("：比较之后，该条目已不在原处。");
    }
    expected += ansi("\r\n……");
    EXPECT_EQ(window.messages, Rows{expected});
}

TEST_F(Passes, CopyReplacesTargetWholeWithSourceTimeAndAttributes) {
    std::string a = tree.file("L\\a.txt", "new content");
    setLastWrite(a, kTime);
    SetFileAttributesA(a.c_str(), FILE_ATTRIBUTE_HIDDEN);
    tree.file("R\\a.txt", "old");
    uncheckedRow(leftList, a);
    copyLeftToRight(context);
    EXPECT_EQ(resultsOf(leftList), Rows{"ok"});
    EXPECT_EQ(readFile(right + "a.txt"), "new content");
    EXPECT_EQ(lastWrite(right + "a.txt"), kTime);
    EXPECT_NE(GetFileAttributesA((right + "a.txt").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(entriesOf(right), Rows{"a.txt"});  // no temporary file left

    leftList.deleteAllRows();
    compareFolders(context);
    EXPECT_EQ(leftList.rowCount(), 0);
    EXPECT_EQ(rightList.rowCount(), 0);
}

// A target that is the source itself under another name (a hard link) is never replaced by
// its own copy; a target that only looks alike is.
TEST_F(Passes, CopyTellsTheSourceItselfFromAFileAlike) {
    std::string a = tree.file("L\\a.txt", "content");
    std::string b = tree.file("L\\b.txt", "content");
    ASSERT_TRUE(CreateHardLinkA((right + "a.txt").c_str(), a.c_str(), nullptr));
    tree.file("R\\b.txt", "content");
    uncheckedRow(leftList, a);
    uncheckedRow(leftList, b);
    copyLeftToRight(context);
    EXPECT_EQ(resultsOf(leftList), (Rows{"no", "ok"}));
    EXPECT_EQ(readFile(a), "content");
    EXPECT_EQ(fs::identityOf(a), fs::identityOf(right + "a.txt"));  // still one file
    EXPECT_EQ(readFile(right + "b.txt"), "content");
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
    uncheckedRow(leftList, ro);
    uncheckedRow(leftList, gone);
    uncheckedRow(leftList, outside);
    uncheckedRow(leftList, left + "exists\\");
    int outsideFolder = uncheckedRow(leftList, tree.folder("elsewhere"));
    copyLeftToRight(context);
    // A folder row outside the left root has no place in the right tree: it keeps its text.
    EXPECT_EQ(resultsOf(leftList), (Rows{"no", "no", "no", "ok", ""}));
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
        uncheckedRow(leftList, tree.file("L\\" + name, "new " + std::to_string(i)));
        tree.file("R\\" + name, "old");
        if (i % 4 == 1) setReadOnly(right + name, true);
        expected.push_back(i % 4 == 1 ? "no" : "ok");
    }
    uncheckedRow(leftList, left + "gone.txt");
    expected.push_back("no");
    copyLeftToRight(context);
    EXPECT_EQ(resultsOf(leftList), expected);
    for (int i = 0; i < 12; ++i) {
        std::string name = "f" + std::to_string(i) + ".txt";
        EXPECT_EQ(readFile(right + name), i % 4 == 1 ? "old" : "new " + std::to_string(i)) << name;
        setReadOnly(right + name, false);
    }
    EXPECT_EQ(entriesOf(right).size(), 12u);
}

// Each folder copied into, at any depth and with few files or many, holds afterwards exactly
// its files: whatever the copy made there for itself is gone, also where rows failed.
TEST_F(Passes, CopiesIntoNestedFoldersLeaveNothingOfTheirOwn) {
    struct Case {
        std::string folder;
        int files;
        Rows subfolders;
    };
    const std::vector<Case> cases{{"", 3, {"a"}}, {"a\\", 150, {"b"}}, {"a\\b\\", 2, {}}};
    Rows expected;
    for (const Case& c : cases) {
        for (int i = 0; i < c.files; ++i) {
            uncheckedRow(leftList, tree.file("L\\" + c.folder + "new" + std::to_string(i) + ".txt", "new"));
            expected.push_back("ok");
        }
        // Rows that fail: their dropped copies leave nothing either.
        for (const char* name : {"locked0.txt", "locked1.txt"}) {
            uncheckedRow(leftList, tree.file("L\\" + c.folder + name, "new"));
            tree.file("R\\" + c.folder + name, "old");
            setReadOnly(right + c.folder + name, true);
            expected.push_back("no");
        }
    }
    copyLeftToRight(context);
    EXPECT_EQ(resultsOf(leftList), expected);
    for (const Case& c : cases) {
        Rows names = entriesOf(right + c.folder), wanted = c.subfolders;
        for (int i = 0; i < c.files; ++i) wanted.push_back("new" + std::to_string(i) + ".txt");
        wanted.insert(wanted.end(), {"locked0.txt", "locked1.txt"});
        std::sort(names.begin(), names.end());
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(names, wanted) << c.folder;
        EXPECT_EQ(readFile(right + c.folder + "new0.txt"), "new");
        for (const char* name : {"locked0.txt", "locked1.txt"}) setReadOnly(right + c.folder + name, false);
    }
}

TEST_F(Passes, FolderRowThatCannotBeMadeKeepsItsText) {
    int r = uncheckedRow(leftList, tree.folder("L\\sub"));
    leftList.setCellText(r, 1, "before");
    window.rightRoot = "Q:\\nowhere\\";
    ASSERT_EQ(GetFileAttributesA("Q:\\"), INVALID_FILE_ATTRIBUTES);
    copyLeftToRight(context);
    EXPECT_EQ(resultsOf(leftList), Rows{"before"});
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
    uncheckedRow(leftList, a);
    window.leftRoot = " " + left;
    window.rightRoot = right.substr(0, right.size() - 1) + "  ";
    copyLeftToRight(context);
    EXPECT_EQ(resultsOf(leftList), Rows{"ok"});
    EXPECT_EQ(readFile(right + "a.txt"), "a");
}

// On FAT under Wine the rename that puts a copy in place gives the file the present as its
// time; the copy must still end with the source's. The source times are even seconds, which
// FAT keeps exactly.
TEST(SafeCopyOnFat, CopiedFileKeepsTheSourceTime) {
    TempTree tree;
    FatVolume fat(tree);
    if (!fat.mounted()) GTEST_SKIP() << fat.whyNot();
    struct Case {
        const char* name;
        bool targetExists;
        std::uint64_t sourceTime;
    } cases[] = {
        {"new.txt", false, kTime + 4 * kSecond},
        {"replaced.txt", true, kTime + 6 * kSecond},
        {"older.txt", true, kTime - 3600 * kSecond},
    };
    for (const Case& c : cases) {
        std::string source = tree.file(std::string("src\\") + c.name, std::string("content of ") + c.name);
        setLastWrite(source, c.sourceTime);
        std::string target = fat.root() + c.name;
        if (c.targetExists) writeFile(target, "old");
        ASSERT_TRUE(copyOver(source, target)) << c.name;
        EXPECT_EQ(readFile(target), std::string("content of ") + c.name);
        EXPECT_EQ(lastWrite(target), lastWrite(source)) << c.name;
    }
    Rows left = entriesOf(fat.root());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (Rows{"new.txt", "older.txt", "replaced.txt"}));  // no temporary file left
}

// Stand-ins for volumes that store a last-write time other than the one set: FAT, rounding to
// an even second down (Linux, fusefat) or up (Windows), and a volume keeping whole seconds.
BOOL WINAPI storeTimes(HANDLE file, const FILETIME* created, const FILETIME* accessed, const FILETIME* written,
                       std::uint64_t step, bool up) {
    if (!written) return SetFileTime(file, created, accessed, written);
    std::uint64_t ticks = std::uint64_t(written->dwHighDateTime) << 32 | written->dwLowDateTime;
    std::uint64_t stored = ticks - ticks % step + (up && ticks % step ? step : 0);
    FILETIME time{DWORD(stored), DWORD(stored >> 32)};
    return SetFileTime(file, created, accessed, &time);
}
BOOL WINAPI storeLikeFatDown(HANDLE f, const FILETIME* c, const FILETIME* a, const FILETIME* w) {
    return storeTimes(f, c, a, w, 2 * kSecond, false);
}
BOOL WINAPI storeLikeFatUp(HANDLE f, const FILETIME* c, const FILETIME* a, const FILETIME* w) {
    return storeTimes(f, c, a, w, 2 * kSecond, true);
}
BOOL WINAPI storeWholeSeconds(HANDLE f, const FILETIME* c, const FILETIME* a, const FILETIME* w) {
    return storeTimes(f, c, a, w, kSecond, false);
}

// One test's volumes store times through setter; what copies learned is forgotten before and
// after.
class StoredTimes {
public:
    explicit StoredTimes(TimeSetter setter) : previous_(replaceTimeSetter(setter)) { forgetLearnedVolumes(); }
    ~StoredTimes() {
        replaceTimeSetter(previous_);
        forgetLearnedVolumes();
    }
    StoredTimes(const StoredTimes&) = delete;
    StoredTimes& operator=(const StoredTimes&) = delete;

private:
    TimeSetter previous_;
};

// A sync onto a volume that keeps two-second times without saying so (FAT under Wine): the
// next comparison lists nothing, so the clean-up of the right list deletes nothing. Too few
// files for the listed times to tell: the copies teach it.
TEST_F(Passes, SyncOntoAVolumeStoringTimesAsFatConverges) {
    StoredTimes fat(&storeLikeFatDown);
    const std::uint64_t times[] = {kSecond, 3 * kSecond, 4 * kSecond, 5 * kSecond + 7 * kTenth, 9 * kSecond};
    Rows files;
    for (std::uint64_t time : times) {
        files.push_back("f" + std::to_string(files.size()) + ".txt");
        setLastWrite(tree.file("L\\sub\\" + files.back(), "content"), kTime + time);
    }
    compareFolders(context);
    ASSERT_EQ(leftList.rowCount(), 1 + int(files.size()));
    copyLeftToRight(context);
    EXPECT_EQ(resultsOf(leftList), Rows(1 + files.size(), "ok"));
    EXPECT_EQ(lastWrite(right + "sub\\f0.txt"), kTime);  // stored a second early

    leftList.deleteAllRows();
    compareFolders(context);
    EXPECT_EQ(leftList.names(), Rows{});
    EXPECT_EQ(rightList.names(), Rows{});
    for (int r = 0; r < rightList.rowCount(); ++r) rightList.setCheckState(r, 1);
    deleteCheckedRows(context, Side::right, kDeleteRightDone);
    for (const std::string& name : files) EXPECT_EQ(readFile(right + "sub\\" + name), "content") << name;
}

// Only a time stored as FAT stores it, and no whole-second volume would, teaches two seconds.
TEST(SafeCopy, OnlyTimesStoredAsFatStoresThemTeachTwoSecondTimes) {
    struct Case {
        const char* what;
        TimeSetter setter;
        std::uint64_t sourceTime;  // after kTime, an even second
        bool learned;
    } cases[] = {
        {"odd second stored a second down", &storeLikeFatDown, 5 * kSecond, true},
        {"odd second stored a second up", &storeLikeFatUp, 5 * kSecond, true},
        {"fraction stored 1.7 s down", &storeLikeFatDown, 5 * kSecond + 7 * kTenth, true},
        {"even second stored as it is", &storeLikeFatDown, 4 * kSecond, false},
        {"fraction of an even second dropped, as whole seconds would", &storeLikeFatDown, 4 * kSecond + 3 * kTenth,
         false},
        {"whole seconds, odd", &storeWholeSeconds, 5 * kSecond + 7 * kTenth, false},
        {"whole seconds, even", &storeWholeSeconds, 4 * kSecond + 7 * kTenth, false},
        {"stored as set", &SetFileTime, 5 * kSecond + 7 * kTenth, false},
    };
    for (const Case& c : cases) {
        TempTree tree;
        StoredTimes volume(c.setter);
        std::string source = tree.file("src\\a.txt", "content");
        setLastWrite(source, kTime + c.sourceTime);
        std::string target = tree.folder("dst");
        ASSERT_TRUE(copyOver(source, target + "a.txt")) << c.what;
        EXPECT_EQ(keepsTwoSecondTimes(target), c.learned) << c.what;
    }
}

// A copy killed at any moment leaves the target either as it was or as the whole new file.
TEST_F(Passes, KilledCopyLeavesTargetWhole) {
    std::string first(24 << 20, 'a'), second(16 << 20, 'b');
    std::string a = tree.file("a.bin", first), b = tree.file("b.bin", second);
    std::string target = tree.file("target.bin", "old");
    for (DWORD delay : {40u, 120u, 260u}) {
        std::string command = helperCommand("--copy-forever \"" + a + "\" \"" + b + "\" \"" + target + "\"");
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
        EXPECT_TRUE(now == "old" || now == first || now == second)
            << "size " << now.size() << " after " << delay << " ms";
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
    checkedRow(rightList, right + "vanished.txt");
    checkedRow(rightList, file);
    checkedRow(rightList, stuck);
    int keptRow = uncheckedRow(rightList, kept);
    rightList.setCellText(keptRow, 1, "ok");
    checkedRow(rightList, folder);
    checkedRow(leftList, file);

    deleteCheckedRows(context, Side::right, kDeleteRightDone, DeleteTo::permanently);
    EXPECT_EQ(rightList.names(), (Rows{right + "vanished.txt", stuck, kept}));
    EXPECT_EQ(resultsOf(rightList), (Rows{"no", "no", "ok"}));
    EXPECT_EQ(rightList.checkState(0), 1);
    EXPECT_EQ(rightList.checkState(2), 0);
    EXPECT_FALSE(exists(file));
    EXPECT_FALSE(exists(folder));
    EXPECT_TRUE(exists(ro));
    EXPECT_FALSE(exists(right + "stuck\\loose.txt"));
    EXPECT_TRUE(exists(kept));
    EXPECT_EQ(leftList.names(), Rows{file});  // the other list never changes
    EXPECT_EQ(resultsOf(leftList), Rows{""});
    // The two rows that read "no" are counted below the message and named there with their
    // reasons, which the list keeps.
    std::vector<RowState> after = rightList.allRows();
    EXPECT_EQ(after[0].reason, kReasonGone.str());
    EXPECT_FALSE(after[1].reason.empty());
    EXPECT_TRUE(after[2].reason.empty());
    EXPECT_EQ(window.messages,
              Rows{kDeleteRightDone.str() + "\r\n" + failedRowsLine(2) + "\r\n" + after[0].text + ansi("：") +
                   after[0].reason + "\r\n" + after[1].text + ansi("：") + after[1].reason});
    setReadOnly(ro, false);
}

TEST_F(Passes, DeleteWithNothingCheckedChangesNothing) {
    std::string file = tree.file("L\\f.txt");
    uncheckedRow(leftList, file);
    deleteCheckedRows(context, Side::left, kDeleteLeftDone);
    EXPECT_TRUE(exists(file));
    EXPECT_EQ(leftList.rowCount(), 1);
    EXPECT_EQ(resultsOf(leftList), Rows{""});
    MemoryList empty;
    PassContext onEmpty{window, empty, rightList, caches};
    deleteCheckedRows(onEmpty, Side::left, kDeleteLeftDone);
    EXPECT_EQ(window.messages, (Rows{kDeleteLeftDone, kDeleteLeftDone}));
}

// A folder link, as a row or inside a folder being deleted, is removed itself where the system
// allows it (not under Wine) and never entered: what it points to stays whole.
TEST_F(Passes, DeleteNeverEntersAFolderLink) {
    TempTree outsideTree;  // outlives the links into it
    std::string outside = outsideTree.file("precious.txt", "keep me");
    std::string target = outsideTree.root().substr(0, outsideTree.root().size() - 1);
    std::string holder = tree.folder("R\\holder");
    tree.file("R\\holder\\a.txt");
    if (!makeFolderLink(target, holder + "inner") || !makeFolderLink(target, right + "ext")) {
        GTEST_SKIP() << "no folder links here";
    }
    checkedRow(rightList, right + "ext\\");
    checkedRow(rightList, holder);
    deleteCheckedRows(context, Side::right, kDeleteRightDone);
    EXPECT_EQ(readFile(outside), "keep me");
    EXPECT_FALSE(exists(holder + "a.txt"));
    // Each row reads "ok" exactly when its entry went, and a row that stays reads "no".
    bool linkGone = !exists(right + "ext"), holderGone = !exists(holder);
    Rows expected;
    if (!linkGone) expected.push_back("no");
    if (!holderGone) expected.push_back("no");
    EXPECT_EQ(resultsOf(rightList), expected);
}

// A delete acts on an entry only when its name on disk is the row's name byte for byte:
// trailing dots and spaces are part of a name, another spelling is another entry, a folder
// row never removes a file.
TEST_F(Passes, DeleteReachesExactlyTheEntryItsRowNames) {
    std::string plain = tree.file("R\\a", "plain");
    writeFileAt(extendedOf(right + "a."), "dot");
    writeFileAt(extendedOf(right + "docs.\\x.txt"));
    std::string docs = tree.file("R\\docs\\y.txt");
    writeFileAt(extendedOf(right, L"g\u00E2teau.txt"), "accent");
    std::string gateau = tree.file("R\\gateau.txt", "plain");
    std::string lower = tree.file("R\\xt_tcpmss.h");
    std::string file = tree.file("R\\plain.txt");
    struct Case {
        std::string row, result;
    } cases[] = {
        {right + "a.", "ok"},          {right + "docs.\\", "ok"},
        {right + "gateau.txt", "ok"},                                  // the real gateau.txt, not gâteau.txt
        {right + "xt_TCPMSS.h", "no"},                                 // another spelling answers
        {right + "DOCS\\", "no"},      {right + "Docs\\y.txt", "no"},  // a folder on the way spelled otherwise
        {right + "plain.txt\\", "no"},                                 // a folder row; a file stands there
    };
    for (const Case& c : cases) checkedRow(rightList, c.row);
    deleteCheckedRows(context, Side::right, kDeleteRightDone);
    Rows remaining;
    for (const Case& c : cases) {
        if (c.result == "no") remaining.push_back(c.row);
    }
    EXPECT_EQ(rightList.names(), remaining);
    EXPECT_EQ(resultsOf(rightList), Rows(remaining.size(), "no"));
    EXPECT_EQ(entriesAt(extendedOf(right)),
              (std::vector<std::wstring>{L"a", L"docs", L"g\u00E2teau.txt", L"plain.txt", L"xt_tcpmss.h"}));
    EXPECT_EQ(readFile(plain), "plain");
    EXPECT_TRUE(exists(docs) && exists(lower) && exists(file));
}

// The root is as the user typed it: a system that ignores case takes it in any case, and the
// rows below it, spelled as the scan found them, are deleted.
TEST_F(Passes, DeleteUnderARootTypedInAnotherCase) {
    std::string file = tree.file("R\\Sub\\f.txt");
    std::string folder = tree.folder("R\\Gone");
    std::string typed = right;
    CharUpperA(typed.data());
    ASSERT_NE(typed, right);
    window.rightRoot = typed;
    checkedRow(rightList, typed + "sub\\F.txt");  // below the root the spelling must be the disk's
    checkedRow(rightList, typed + "Sub\\f.txt");
    checkedRow(rightList, typed + "Gone\\");
    deleteCheckedRows(context, Side::right, kDeleteRightDone);
    EXPECT_EQ(rightList.names(), Rows{typed + "sub\\F.txt"});
    EXPECT_FALSE(exists(file));
    EXPECT_FALSE(exists(folder));
}

// A folder goes whole, emptied by the true names of its content at any depth.
TEST_F(Passes, DeleteEmptiesFoldersByTrueNamesAtAnyDepth) {
    std::string big = tree.folder("R\\big");
    std::string deep;
    for (int i = 0; i < 30; ++i) deep += "folder-of-twenty-one\\";
    writeFileAt(extendedOf(big + deep + "far.txt"));
    writeFileAt(extendedOf(big, L"\uAC00.txt"));
    writeFileAt(extendedOf(big, L"Stra\u00DFe\\b.txt"));
    writeFileAt(extendedOf(big + "x. "));
    std::string deepFile = big + deep.substr(0, 21 * 14) + "long.txt";  // a row longer than MAX_PATH
    writeFileAt(extendedOf(deepFile));
    ASSERT_GT(deepFile.size(), std::size_t(MAX_PATH));
    checkedRow(rightList, deepFile);
    checkedRow(rightList, big);
    deleteCheckedRows(context, Side::right, kDeleteRightDone);
    EXPECT_EQ(rightList.rowCount(), 0);
    EXPECT_FALSE(existsAt(extendedOf(big)));
}

// Names a Windows path cannot spell, made by the host: x\y.txt beside the real d/x/y.txt it
// spells, q?.txt, a folder holding k\v.txt beside the real k/v.txt. A comparison lists none of
// them, so a copy and a delete of every row change only the rows' own entries; a folder
// deleted for good is emptied of every other entry and stays (its row "no") while such a name
// is in it.
TEST_F(Passes, NamesAPathCannotSpellAreNeverCopiedOrDeletedUnderAnotherPath) {
    if (unixPathOf(right).empty()) GTEST_SKIP() << "needs a host file system that holds such names";
    for (const std::string& root : {left, right}) {
        std::string real = tree.file((root + "d\\x\\y.txt").substr(tree.root().size()), "real");
        setLastWrite(real, kTime);
    }
    tree.file("L\\new.txt", "new");
    tree.file("R\\extra.txt", "extra");
    ASSERT_EQ(runHostScriptIn(left, "printf odd > 'd/x\\y.txt' && printf q > 'q?.txt'"), 0);
    ASSERT_EQ(runHostScriptIn(right,
                              "mkdir -p only1/k only2 && printf v > only1/k/v.txt && "
                              "printf odd > 'only1/k\\v.txt' && printf q > 'only2/q?.txt' && printf s > 's*.txt'"),
              0);

    compareFolders(context);
    EXPECT_EQ(leftList.names(), Rows{left + "new.txt"});
    Rows rightRows = rightList.names();
    std::sort(rightRows.begin(), rightRows.end());
    EXPECT_EQ(rightRows, (Rows{right + "extra.txt", right + "only1\\", right + "only1\\k\\", right + "only1\\k\\v.txt",
                               right + "only2\\"}));

    copyLeftToRight(context);
    EXPECT_EQ(resultsOf(leftList), Rows{"ok"});
    for (int r = 0; r < rightList.rowCount(); ++r) rightList.setCheckState(r, 1);
    deleteCheckedRows(context, Side::right, kDeleteRightDone, DeleteTo::permanently);
    for (int r = 0; r < leftList.rowCount(); ++r) leftList.setCheckState(r, 1);
    deleteCheckedRows(context, Side::left, kDeleteLeftDone);

    EXPECT_FALSE(exists(left + "new.txt"));
    EXPECT_EQ(readFile(right + "new.txt"), "new");
    EXPECT_FALSE(exists(right + "extra.txt"));
    EXPECT_EQ(readFile(left + "d\\x\\y.txt"), "real");
    EXPECT_EQ(readFile(right + "d\\x\\y.txt"), "real");
    Rows stayed = rightList.names();
    for (const char* folder : {"only1\\", "only2\\"}) {
        auto at = std::find(stayed.begin(), stayed.end(), right + folder);
        ASSERT_NE(at, stayed.end()) << folder;
        EXPECT_EQ(rightList.cellText(int(at - stayed.begin()), 1), "no") << folder;
    }
    EXPECT_EQ(runHostScriptIn(left, "[ \"$(cat 'd/x\\y.txt')\" = odd ] && [ \"$(cat 'q?.txt')\" = q ]"), 0);
    EXPECT_EQ(runHostScriptIn(right,
                              "[ ! -e 'd/x\\y.txt' ] && [ ! -e 'q?.txt' ] && [ \"$(cat 's*.txt')\" = s ] && "
                              "[ \"$(cat 'only1/k\\v.txt')\" = odd ] && [ ! -e only1/k ] && "
                              "[ \"$(cat 'only2/q?.txt')\" = q ]"),
              0);
}

// Copies land exactly where their rows say: names ending in dots, paths beyond MAX_PATH,
// double-byte folder names whose trail byte is "\" (淺 is 9C 5C) without any stray folder.
TEST_F(Passes, CopyReachesExactTargets) {
    writeFileAt(extendedOf(left + "a."), "dot");
    std::string a = tree.file("L\\a", "plain");
    writeFileAt(extendedOf(left + "docs.\\x.txt"), "x");
    std::string deep;
    for (int i = 0; i < 30; ++i) deep += "folder-of-twenty-one\\";
    writeFileAt(extendedOf(left + deep + "far.txt"), "far");
    std::string pale = tree.folder(ansi("L\\淺色\\sub"));
    std::string paleFile = tree.file(ansi("L\\淺色\\f.txt"), "pale");
    uncheckedRow(leftList, left + "a.");
    uncheckedRow(leftList, a);
    uncheckedRow(leftList, left + "docs.\\x.txt");
    uncheckedRow(leftList, left + deep + "far.txt");
    uncheckedRow(leftList, pale);
    uncheckedRow(leftList, paleFile);
    copyLeftToRight(context);
    EXPECT_EQ(resultsOf(leftList), Rows(6, "ok"));
    EXPECT_EQ(entriesAt(extendedOf(right)),
              (std::vector<std::wstring>{L"a", L"a.", L"docs.", L"folder-of-twenty-one", L"\u6DFA\u8272"}));
    EXPECT_EQ(readFile(right + "a"), "plain");
    EXPECT_TRUE(existsAt(extendedOf(right + deep + "far.txt")));
    EXPECT_EQ(readFile(right + ansi("淺色\\f.txt")), "pale");
    EXPECT_TRUE(exists(right + ansi("淺色\\sub")));

    // Every row copied has its counterpart now.
    leftList.deleteAllRows();
    compareFolders(context);
    EXPECT_EQ(leftList.rowCount(), 0);
    EXPECT_EQ(rightList.rowCount(), 0);
}

// A folder row reads "ok" only when a folder stands at its target afterwards; like any folder
// row that cannot be made it keeps its text.
TEST_F(Passes, FileStandingWhereAFolderBelongsBlocksItsRows) {
    tree.folder("L\\sub");
    std::string inner = tree.file("L\\sub\\f.txt", "new");
    std::string blocker = tree.file("R\\sub", "a file");
    uncheckedRow(leftList, left + "sub\\");
    uncheckedRow(leftList, inner);
    copyLeftToRight(context);
    EXPECT_EQ(resultsOf(leftList), (Rows{"", "no"}));
    EXPECT_EQ(readFile(blocker), "a file");
}

// A file that happens to bear the copy's temporary name (say from a run cut off earlier) is
// never touched: the copy takes another name.
TEST_F(Passes, CopyNeverTakesTheNameOfAnExistingFile) {
    std::string source = tree.file("L\\a.txt", "new");
    std::string target = tree.file("R\\a.txt", "old");
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string command = helperCommand("--copy-once \"" + source + "\" \"" + target + "\"");
    ASSERT_TRUE(
        CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &si, &pi));
    Rows squatters;
    for (int n = 0; n < 4; ++n) {
        std::string name = temporaryCopyName(pi.dwProcessId, n);
        squatters.push_back(tree.file("R\\" + name, "mine " + std::to_string(n)));
    }
    ResumeThread(pi.hThread);
    WaitForSingleObject(pi.hProcess, 30000);
    DWORD code = 99;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(readFile(target), "new");
    for (int n = 0; n < 4; ++n) EXPECT_EQ(readFile(squatters[n]), "mine " + std::to_string(n));
    EXPECT_EQ(entriesOf(right).size(), 5u);
}

// A copy committed without replacing (the pass saw nothing at the target) leaves whatever
// came to the target's name meanwhile, in any spelling, and removes its temporary file.
TEST_F(Passes, CommitWithoutReplaceLeavesWhatCameMeanwhile) {
    struct Case {
        const char* name;
        const char* arrived;
        bool folder;
    } cases[] = {{"a.txt", "a.txt", false}, {"b.txt", "B.TXT", false}, {"c.txt", "c.txt", true}};
    for (const Case& c : cases) {
        std::string source = tree.file(std::string("L\\") + c.name, "new");
        std::string target = right + c.name;
        std::optional<TemporaryCopy> copy = copyToTemporary(source, target, {}, TargetKnown::absent);
        ASSERT_TRUE(copy) << c.name;
        std::string arrived = right + c.arrived;
        if (c.folder)
            ASSERT_TRUE(CreateDirectoryA(arrived.c_str(), nullptr));
        else
            writeFile(arrived, "came meanwhile");
        EXPECT_FALSE(commitTemporary(*copy, target, false)) << c.name;
        if (!c.folder) EXPECT_EQ(readFile(arrived), "came meanwhile") << c.name;
        EXPECT_EQ(GetFileAttributesA(arrived.c_str()) & FILE_ATTRIBUTE_DIRECTORY,
                  c.folder ? FILE_ATTRIBUTE_DIRECTORY : 0u);
    }
    Rows names = entriesOf(right);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Rows{"B.TXT", "a.txt", "c.txt"}));  // no temporary file left
}

// The target folder, held open with its parent, is swapped for a link to an outside folder
// between the copy and its commit: the commit fails, and no temporary file is left in the
// folder that was moved away, nor outside.
TEST_F(Passes, AFailedCommitAfterTheFolderWasSwappedLeavesNoTemporary) {
    std::string unixRight = unixPathOf(right);
    if (unixRight.empty()) GTEST_SKIP() << "the swap is made by the host";
    TempTree outside;
    outside.file("own.txt", "outside");
    std::string source = tree.file("L\\t\\a.txt", "new");
    tree.folder("R\\t");
    std::optional<fs::HeldFolder> root = fs::HeldFolder::open(right);
    ASSERT_TRUE(root);
    std::optional<fs::HeldFolder> folder = root->openSub(L"t");
    ASSERT_TRUE(folder);
    std::string target = right + "t\\a.txt";
    std::optional<TemporaryCopy> copy =
        copyToTemporary(source, target, {}, TargetKnown::absent, folder->handle(), nullptr, root->handle());
    ASSERT_TRUE(copy);
    ASSERT_EQ(runHostCommand("mv '" + unixRight + "t' '" + unixRight + "t.old' && ln -s '" +
                             unixPathOf(outside.root()) + "' '" + unixRight + "t'"),
              0);
    EXPECT_FALSE(commitTemporary(*copy, target, false));
    EXPECT_EQ(entriesOf(right + "t.old\\"), Rows{});
    EXPECT_EQ(entriesOf(outside.root()), Rows{"own.txt"});
}

// The copy takes the left's spelling, for files and the folders on the way, so that the next
// comparison finds every pair.
TEST_F(Passes, CopyGivesTheRightEntryTheLeftsSpelling) {
    std::string report = tree.file("L\\Report.doc", "new");
    std::string inner = tree.file("L\\Docs\\Inner\\a.txt", "a");
    tree.file("R\\report.doc", "old");
    tree.file("R\\docs\\inner\\a.txt", "old a");
    tree.file("R\\docs\\kept.txt", "kept");
    uncheckedRow(leftList, report);
    uncheckedRow(leftList, inner);
    copyLeftToRight(context);
    EXPECT_EQ(resultsOf(leftList), (Rows{"ok", "ok"}));
    EXPECT_EQ(entriesAt(extendedOf(right)), (std::vector<std::wstring>{L"Docs", L"Report.doc"}));
    EXPECT_EQ(entriesAt(extendedOf(right + "Docs")), (std::vector<std::wstring>{L"Inner", L"kept.txt"}));
    EXPECT_EQ(readFile(right + "Report.doc"), "new");
    EXPECT_EQ(readFile(right + "Docs\\Inner\\a.txt"), "a");

    leftList.deleteAllRows();
    compareFolders(context);
    EXPECT_EQ(leftList.rowCount(), 0);
    EXPECT_EQ(columnOf(rightList, 0), Rows{right + "Docs\\kept.txt"});
}

// On a tree that tells case apart, an entry of another spelling on the right is the
// counterpart of the left's own entry of that spelling: neither replaced nor renamed.
TEST_F(Passes, CopyLeavesTheCounterpartOfAnotherSpellingAlone) {
    std::string unixLeft = unixPathOf(left), unixRight = unixPathOf(right);
    if (unixLeft.empty()) GTEST_SKIP() << "needs a host file system that tells case apart";
    runHostCommand("printf upper > '" + unixLeft + "xt_MARK.h'; printf lower > '" + unixLeft +
                   "xt_mark.h'; printf lower > '" + unixRight + "xt_mark.h'");
    uncheckedRow(leftList, left + "xt_MARK.h");
    copyLeftToRight(context);
    std::vector<std::wstring> names = entriesAt(extendedOf(right));
    if (names.size() == 2) {  // the system could make the file under its own name
        EXPECT_EQ(resultsOf(leftList), Rows{"ok"});
        EXPECT_EQ(names, (std::vector<std::wstring>{L"xt_MARK.h", L"xt_mark.h"}));
    } else {
        EXPECT_EQ(resultsOf(leftList), Rows{"no"});
        EXPECT_EQ(names, std::vector<std::wstring>{L"xt_mark.h"});
    }
    EXPECT_EQ(readFile(right + "xt_mark.h"), "lower");
}

// The copy hands rows to its workers ahead of the one it waits for and shows results in row
// order: jobs ending in the reverse of the order they went in must still come back in that
// order, each with its own result, and each job sees the owner's stop.
TEST(OrderedWorkers, ResultsComeBackInTheOrderJobsWentIn) {
    constexpr int kJobs = 6;
    std::stop_source stop;
    SlimLock lock;
    SlimCondition turn;
    int nextToEnd = kJobs - 1;  // each job waits for every later one to end first
    std::vector<int> ended;
    {
        OrderedWorkers<int, std::string> workers(8, stop.get_token(), [&](const int& job, std::stop_token seen) {
            std::unique_lock held(lock);
            turn.wait(held, [&] { return nextToEnd == job; });
            ended.push_back(job);
            --nextToEnd;
            turn.notifyAll();
            return "job " + std::to_string(job) + (seen == stop.get_token() ? " stop" : " other");
        });
        ASSERT_TRUE(workers.started());
        std::vector<std::size_t> ids;
        for (int job = 0; job < kJobs; ++job) ids.push_back(workers.submit(job));
        for (int job = 0; job < kJobs; ++job) EXPECT_EQ(workers.take(ids[job]), "job " + std::to_string(job) + " stop");
    }
    EXPECT_EQ(ended, (std::vector<int>{5, 4, 3, 2, 1, 0}));
}

// Rows whose text is empty, a bare drive, a drive-relative or a relative path name no entry
// below the root: the current folder, which such texts would lead to, must stay whole.
TEST(DeleteRefuses, EmptyTextsDrivesAndRelativePaths) {
    TempTree tree;
    std::string work = tree.folder("work");
    std::string canary = tree.file("work\\canary.txt");
    std::string kept = tree.file("work\\sub\\kept.txt");
    char saved[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, saved);
    ASSERT_TRUE(SetCurrentDirectoryA(work.c_str()));
    const std::string drive = work.substr(0, 2);  // "Z:" alone is the current folder of that drive
    MemoryWindow window;
    window.rightRoot = work;
    MemoryList leftList, rightList;
    FolderCaches caches;
    PassContext context{window, leftList, rightList, caches};
    for (const std::string& path :
         {std::string(), std::string("   "), std::string("C:"), std::string("C:\\"), std::string("  c:\\"),
          std::string("Z:"), std::string("Z:\\"), drive, " " + drive, drive + ".", std::string("\\"), drive + "sub",
          std::string("sub"), std::string(".\\sub\\"), std::string("."), std::string("\\") + work.substr(3)}) {
        rightList.setCheckState(rightList.appendRow(path), 1);
    }
    deleteCheckedRows(context, Side::right, kDeleteRightDone, DeleteTo::permanently);
    SetCurrentDirectoryA(saved);
    for (int row = 0; row < rightList.rowCount(); ++row) EXPECT_EQ(rightList.cellText(row, 1), "no") << row;
    EXPECT_TRUE(exists(canary));
    EXPECT_TRUE(exists(kept));
    EXPECT_TRUE(exists("C:\\windows"));
}

}  // namespace
