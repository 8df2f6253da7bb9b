// The comparison pass end to end, on real trees under %TEMP%, with the in-memory window.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <vector>

#include "compare_pass.h"
#include "file_digest.h"
#include "file_matching.h"
#include "fs/find.h"
#include "memory_window.h"
#include "pass_roots.h"
#include "paths.h"
#include "scan.h"
#include "temp_tree.h"
#include "test_times.h"
#include "two_trees.h"
#include "volume_kind.h"

namespace {

class Compare : public ::testing::Test, protected TwoTrees {
protected:
    Compare() { window.comparePeriod = 200; }

    // A file on one side with a fixed time.
    void put(const std::string& root, const std::string& relative, const std::string& content,
             std::uint64_t time = kTime) {
        std::string path = tree.file((root + relative).substr(tree.root().size()), content);
        setLastWrite(path, time);
    }
    // The same file on both sides.
    void both(const std::string& relative, const std::string& content = "same") {
        put(left, relative, content);
        put(right, relative, content);
    }

    void run() { compareFolders(context); }

    std::vector<std::string> rows(MemoryList& list, const std::string& root) {
        std::vector<std::string> out;
        for (const std::string& name : list.names())
            out.push_back(name.compare(0, root.size(), root) == 0 ? name.substr(root.size()) : "!" + name);
        return out;
    }
    std::vector<std::string> leftRows() { return rows(leftList, left); }
    std::vector<std::string> rightRows() { return rows(rightList, right); }
    // The wanted folders in the scan's folder order, then the wanted files in scan order: the
    // order the file system enumerates in is its own.
    Rows scanOrder(const std::string& root, const std::set<std::string>& wanted) {
        std::string text = root;
        TreeScan scan = scanTree(text);
        Rows out;
        for (const std::string& folder : scan.folders)
            if (wanted.count(folder.substr(root.size()))) out.push_back(folder.substr(root.size()));
        for (const std::string& file : scan.files)
            if (wanted.count(file.substr(root.size()))) out.push_back(file.substr(root.size()));
        return out;
    }
    std::string message() { return window.messages.empty() ? "<none>" : window.messages.back(); }
    bool blue(Side side, int row) {
        MemoryList& list = side == Side::left ? leftList : rightList;
        return list.cellColour(row, 0) == CellColour{0xFF0000, 0xFFFFFF} && !list.cellColour(row, 1);
    }
};

TEST_F(Compare, IdenticalTreesGiveNothingToCopy) {
    both("a.txt");
    both("sub\\b.txt");
    both("sub\\deeper\\c.txt");
    run();
    EXPECT_EQ(leftRows(), Rows{});
    EXPECT_EQ(rightRows(), Rows{});
    EXPECT_EQ(window.messages, Rows{kNothingToCopy});
    EXPECT_EQ(window.leftLabel, ansi("一共3个文件"));
    EXPECT_EQ(window.rightLabel, ansi("一共3个文件"));
    EXPECT_EQ(window.comparePeriod, 0);
    EXPECT_EQ(window.caption, "Vellacor");
}

TEST_F(Compare, EmptyRightRootListsEveryLeftFolderAndFile) {
    put(left, "a.txt", "1");
    put(left, "x\\b.txt", "2");
    put(left, "x\\y\\c.txt", "3");
    tree.folder("L\\empty");
    run();
    Rows expected = scanOrder(left, {"x\\", "empty\\", "x\\y\\", "a.txt", "x\\b.txt", "x\\y\\c.txt"});
    ASSERT_EQ(expected.size(), 6u);
    EXPECT_EQ(expected[2], "x\\y\\");  // breadth first
    EXPECT_EQ(leftRows(), expected);
    EXPECT_TRUE(blue(Side::left, 0) && blue(Side::left, 1) && blue(Side::left, 2));
    EXPECT_FALSE(blue(Side::left, 3));
    EXPECT_EQ(rightRows(), Rows{});
    EXPECT_EQ(message(), kCompareDone);
    EXPECT_EQ(window.rightLabel, ansi("一共0个文件"));
}

TEST_F(Compare, DifferencesLandOnBothSidesInCacheOrder) {
    both("same.txt");
    put(left, "size.txt", "short");
    put(right, "size.txt", "longer");
    put(left, "time.txt", "t");
    put(right, "time.txt", "t", kTime + kSecond);
    put(right, "extra.txt", "e");
    put(left, "only\\in.txt", "o");
    put(right, "only2\\in.txt", "o");
    run();
    EXPECT_EQ(leftRows(), scanOrder(left, {"only\\", "size.txt", "time.txt", "only\\in.txt"}));
    EXPECT_EQ(rightRows(), scanOrder(right, {"only2\\", "size.txt", "time.txt", "extra.txt", "only2\\in.txt"}));
    EXPECT_EQ(rightList.rowCount(), 5);
    EXPECT_TRUE(blue(Side::right, 0));
    EXPECT_EQ(message(), kCompareDone);
}

TEST_F(Compare, RightOnlyFilesLeaveNothingToCopy) {
    both("a.txt");
    put(right, "b.txt", "b");
    run();
    EXPECT_EQ(leftRows(), Rows{});
    EXPECT_EQ(rightRows(), Rows{"b.txt"});
    EXPECT_EQ(message(), kNothingToCopy);
}

TEST_F(Compare, DigestModeSeparatesSameSizeAndTimeWithDifferentContent) {
    put(left, "f.txt", "aaaa");
    put(right, "f.txt", "bbbb");
    both("g.txt", "gggg");
    for (int mode : {0, 1}) {
        caches.md5Mode = mode;
        leftList.deleteAllRows();
        rightList.deleteAllRows();
        run();
        EXPECT_EQ(leftRows(), mode ? Rows{"f.txt"} : Rows{}) << mode;
        EXPECT_EQ(rightRows(), mode ? Rows{"f.txt"} : Rows{}) << mode;
    }
}

TEST_F(Compare, UnreadableFilesNeverMatchByDigest) {
    both("busy.txt", "content");
    caches.md5Mode = 1;
    HANDLE writer =
        CreateFileA((left + "busy.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE writer2 =
        CreateFileA((right + "busy.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    ASSERT_NE(writer2, INVALID_HANDLE_VALUE);
    run();
    CloseHandle(writer);
    CloseHandle(writer2);
    EXPECT_EQ(leftRows(), Rows{"busy.txt"});
    EXPECT_EQ(rightRows(), Rows{"busy.txt"});
}

TEST_F(Compare, FolderSpelledInAnotherCaseHasNoRowButItsFilesDiffer) {
    put(left, "Sub\\a.txt", "a");
    put(right, "sub\\a.txt", "a");
    run();
    EXPECT_EQ(leftRows(), Rows{"Sub\\a.txt"});
    EXPECT_EQ(rightRows(), Rows{"sub\\a.txt"});
}

TEST_F(Compare, DoubleByteNamesWithBackslashTrailBytesMatch) {
    both(ansi("乗\\圽.txt"));
    put(left, ansi("乗\\新.txt"), "n");
    run();
    EXPECT_EQ(leftRows(), Rows{ansi("乗\\新.txt")});
    EXPECT_EQ(rightRows(), Rows{});
}

TEST_F(Compare, SecondComparisonReusesTheCaches) {
    both("a.txt");
    both("gone.txt");
    run();
    put(left, "new.txt", "n");                 // not in the cache: not seen
    DeleteFileA((left + "gone.txt").c_str());  // cached but vanished: skipped
    put(right, "a.txt", "changed");            // cached: read afresh
    tree.folder("L\\newdir");                  // folders are always listed afresh
    window.leftLabel = window.rightLabel = "untouched";
    leftList.deleteAllRows();
    rightList.deleteAllRows();
    run();
    EXPECT_EQ(leftRows(), (Rows{"newdir\\", "a.txt"}));
    EXPECT_EQ(rightRows(), (Rows{"a.txt", "gone.txt"}));
    EXPECT_EQ(window.leftLabel, "untouched");
    EXPECT_EQ(window.rightLabel, "untouched");
}

TEST_F(Compare, RootsInDifferentFormsStillPair) {
    both("a.txt");
    both("sub\\b.txt");
    // The left cache filled from a text without "\" (as a drop does), the right root typed
    // with one and padded with spaces.
    std::string dropped = left.substr(0, left.size() - 1);
    caches.leftFiles.fill(dropped);
    window.leftRoot = left.substr(0, left.size() - 1);
    window.rightRoot = "  " + right + ansi("　");
    run();
    EXPECT_EQ(leftRows(), Rows{});
    EXPECT_EQ(rightRows(), Rows{});
    EXPECT_EQ(message(), kNothingToCopy);
}

TEST_F(Compare, ChangedRootIsScannedAgain) {
    both("a.txt");
    run();
    std::string other = tree.folder("R2");
    put(other, "a.txt", "same");
    put(other, "b.txt", "b");
    window.rightRoot = other;
    leftList.deleteAllRows();
    rightList.deleteAllRows();
    run();
    EXPECT_EQ(leftRows(), Rows{});
    EXPECT_EQ(rows(rightList, other), Rows{"b.txt"});
    EXPECT_EQ(window.rightLabel, ansi("一共2个文件"));
}

TEST_F(Compare, MissingRoots) {
    put(left, "a.txt", "a");
    put(left, "d\\b.txt", "b");
    struct Case {
        std::string leftRoot, rightRoot;
        Rows leftRows, rightRows;
        std::string message;
    };
    // A right root that names no folder is told on a line of its own: whether the copy will
    // make it, or cannot (no text, a file in the way, a drive that is not there).
    std::string willBeMade = kCompareDone.str() + "\r\n" + kRightFolderMissing.str();
    std::string cannotBeMade = kCompareDone.str() + "\r\n" + kRightFolderUnmakeable.str();
    std::string file = tree.file("plain-file", "f");
    const Case cases[] = {
        {left, tree.path("nowhere"), {"d\\", "a.txt", "d\\b.txt"}, {}, willBeMade},
        {left, tree.path("nowhere\\deeper\\still"), {"d\\", "a.txt", "d\\b.txt"}, {}, willBeMade},
        {left, "   ", {"d\\", "a.txt", "d\\b.txt"}, {}, cannotBeMade},
        {left, file, {"d\\", "a.txt", "d\\b.txt"}, {}, cannotBeMade},
        {left, file + "\\below", {"d\\", "a.txt", "d\\b.txt"}, {}, cannotBeMade},
        {left, "Q:\\no-such-drive", {"d\\", "a.txt", "d\\b.txt"}, {}, cannotBeMade},
        {tree.path("nowhere"), left, {}, {"d\\", "a.txt", "d\\b.txt"}, kLeftFolderMissing},
        {" " + ansi("　") + " ", left, {}, {"d\\", "a.txt", "d\\b.txt"}, kLeftFolderMissing},
    };
    for (const Case& c : cases) {
        caches.clear();
        leftList.deleteAllRows();
        rightList.deleteAllRows();
        window.leftRoot = c.leftRoot;
        window.rightRoot = c.rightRoot;
        run();
        EXPECT_EQ(rows(leftList, left), c.leftRows) << c.leftRoot << " | " << c.rightRoot;
        EXPECT_EQ(rows(rightList, left), c.rightRows) << c.leftRoot << " | " << c.rightRoot;
        EXPECT_EQ(message(), c.message) << c.leftRoot << " | " << c.rightRoot;
        // A root that names no folder is never scanned.
        if (c.message == kLeftFolderMissing)
            EXPECT_TRUE(caches.leftFiles.empty());
        else
            EXPECT_TRUE(caches.rightFiles.empty());
    }
}

// Each side's label shows its count as soon as that side's scan ends, not after both scans:
// with a small left tree and a big right one the left label comes well before the right.
TEST_F(Compare, EachLabelComesAsSoonAsItsSideIsScanned) {
    struct Watching : MemoryWindow {
        std::atomic<ULONGLONG> leftAt{0}, rightAt{0};
        void setCountLabel(Side side, const std::string& text) override {
            (side == Side::left ? leftAt : rightAt) = GetTickCount64();
            MemoryWindow::setCountLabel(side, text);
        }
    } watching;
    put(left, "a.txt", "a");
    std::string unix = unixPathOf(right);
    if (unix.empty()) GTEST_SKIP() << "the big tree is made by the host";
    ASSERT_EQ(runHostCommand("cd '" + unix + "' && bash -c 'mkdir -p d{1..3000} && touch d{1..3000}/f{1..4}'"), 0);
    watching.leftRoot = left;
    watching.rightRoot = right;
    PassContext watched{watching, leftList, rightList, caches};
    compareFolders(watched);
    EXPECT_EQ(watching.leftLabel, ansi("一共1个文件"));
    EXPECT_EQ(watching.rightLabel, ansi("一共12000个文件"));
    EXPECT_GT(watching.rightAt.load(), watching.leftAt.load() + 100);
}

// Entries whose names the code page cannot hold are not compared, and the closing message
// says how many were left out, below its usual first line.
TEST_F(Compare, EntriesLeftOutForTheirNamesAreCountedInTheClosingMessage) {
    if (inUtf8()) GTEST_SKIP() << "every name here has a UTF-8 text: names_test";
    writeFileAt(extendedOf(left, L"\uAC00.txt"));
    writeFileAt(extendedOf(right, L"\uB098.txt"));
    writeFileAt(extendedOf(right, L"Stra\u00DFe\\a.txt"));
    both("same.txt");
    run();
    EXPECT_EQ(leftRows(), Rows{});
    EXPECT_EQ(rightRows(), Rows{});
    // 가.txt, 나.txt and Straße, whose a.txt goes with it.
    EXPECT_EQ(message(), std::string(kNothingToCopy) + "\r\n" + leftOutLine(3));
    EXPECT_EQ(leftOutLine(3),
              ansi("另有3项的名称含有Windows不允许的字符或无法表示，未作比较（文件夹连同其中的内容）。"));

    put(left, "new.txt", "n");
    caches.clear();
    leftList.deleteAllRows();
    run();
    EXPECT_EQ(leftRows(), Rows{"new.txt"});
    EXPECT_EQ(message(), std::string(kCompareDone) + "\r\n" + leftOutLine(3));

    // With every such entry gone the message is the plain one again.
    caches.clear();
    removeTreeAt(extendedOf(right, L"Stra\u00DFe"));
    DeleteFileW(extendedOf(left, L"\uAC00.txt").c_str());
    DeleteFileW(extendedOf(right, L"\uB098.txt").c_str());
    leftList.deleteAllRows();
    run();
    EXPECT_EQ(message(), kCompareDone);
}

// Roots of which one lies inside the other, or that are one folder, are refused before
// anything is scanned or listed, however the folder is spelled.
TEST_F(Compare, OverlappingRootsAreRefused) {
    both("a.txt");
    put(left, "sub\\b.txt", "b");
    std::string sub = left + "sub\\";
    std::string upper = left;
    CharUpperA(upper.data());
    char current[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, current);
    ASSERT_TRUE(SetCurrentDirectoryA(tree.root().c_str()));
    std::string alias = tree.path("alias");
    bool links = makeFolderLink(left.substr(0, left.size() - 1), alias);
    struct Case {
        std::string leftRoot, rightRoot;
        bool refused;
    } cases[] = {
        {left, sub, true},                                 // right inside left
        {sub, left, true},                                 // left inside right
        {left, left, true},                                // one folder
        {left, upper, true},                               // one folder spelled in capitals
        {left, left.substr(2), true},                      // without its drive: \...\L\ on this drive
        {"L", "L\\sub", true},                             // relative to the current folder
        {links ? alias : left, links ? sub : left, true},  // through a link
        {left, right, false},
        {"L", "L2", false},  // one text begins the other, folders apart
    };
    tree.folder("L2");
    for (const Case& c : cases) {
        caches.clear();
        leftList.deleteAllRows();
        rightList.deleteAllRows();
        window.messages.clear();
        window.leftRoot = c.leftRoot;
        window.rightRoot = c.rightRoot;
        window.leftLabel = window.rightLabel = "untouched";
        run();
        std::string which = c.leftRoot + " | " + c.rightRoot;
        if (c.refused) {
            EXPECT_EQ(window.messages, Rows{kRootsOverlap}) << which;
            EXPECT_EQ(leftList.rowCount() + rightList.rowCount(), 0) << which;
            EXPECT_TRUE(caches.leftFiles.empty() && caches.rightFiles.empty()) << which;
            EXPECT_EQ(window.leftLabel, "untouched") << which;
        } else {
            EXPECT_NE(message(), kRootsOverlap) << which;
        }
        EXPECT_EQ(window.comparePeriod, 0) << which;
    }
    SetCurrentDirectoryA(current);
}

}  // namespace

namespace {

// The pass's result checked against the plain reading of the rule: every left record scans
// the right working list from its start, and a match leaves that list.
TEST_F(Compare, IndexedMatchingGivesWhatAScanOfTheWorkingListGives) {
    unsigned seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int i = 0; i < 300; ++i) {
        std::string rel = "d" + std::to_string(next() % 7) + "\\e" + std::to_string(next() % 3) + "\\f" +
                          std::to_string(i % 120) + ".txt";
        switch (next() % 5) {
            case 0:
                put(left, rel, "only left");
                break;
            case 1:
                put(right, rel, "only right");
                break;
            case 2:
                put(left, rel, "abc");
                put(right, rel, "abcd");
                break;
            default:
                both(rel, "same" + std::to_string(i % 4));
                break;
        }
    }
    caches.md5Mode = 1;
    run();

    // What each file is matched on, looked up afresh: its folder, name, whole second, size
    // and digest.
    struct Described {
        std::string path, folder, name;
        std::uint64_t modified = 0;
        std::int64_t size = 0;
        std::string digest;
    };
    auto describe = [](const std::string& p) {
        std::optional<fs::FileFacts> facts = fs::lookUpFacts(p);
        Described d{p, folderPart(p), namePart(p), 0, 0, {}};
        if (!facts) return d;
        d.modified = (std::uint64_t(facts->lastWrite.dwHighDateTime) << 32 | facts->lastWrite.dwLowDateTime) / kSecond;
        d.size = facts->size;
        d.digest = digestFile(p).value_or(std::string());
        return d;
    };
    std::string l = left, r = right;
    std::vector<std::string> leftPaths = scanTree(l).files, rightPaths = scanTree(r).files;
    std::vector<Described> working;
    for (const std::string& p : rightPaths) working.push_back(describe(p));
    Rows expectedLeft, expectedRight;
    for (const std::string& p : leftPaths) {
        Described L = describe(p);
        std::string t = swapRoot(L.folder, left, right);
        auto it = working.begin();
        for (; it != working.end(); ++it) {
            if (t == it->folder && L.name == it->name && L.modified == it->modified && L.size == it->size &&
                L.digest == it->digest)
                break;
        }
        if (it == working.end())
            expectedLeft.push_back(p.substr(left.size()));
        else
            working.erase(it);
    }
    for (const Described& R : working) expectedRight.push_back(R.path.substr(right.size()));

    auto filesOnly = [](Rows rows) {
        Rows out;
        for (const std::string& row : rows)
            if (row.back() != '\\') out.push_back(row);
        return out;
    };
    EXPECT_FALSE(expectedLeft.empty());
    EXPECT_EQ(filesOnly(leftRows()), expectedLeft);
    EXPECT_EQ(filesOnly(rightRows()), expectedRight);
}

// A folder whose name a path cannot spell (sub?dir) is left out with what it holds, and its
// name counted in the closing message's extra line; the same name on both sides is compared
// by neither, and the real folder a name with "\" spells is compared as any other.
TEST_F(Compare, NamesAPathCannotSpellAreCountedOnceEach) {
    if (unixPathOf(right).empty()) GTEST_SKIP() << "needs a host file system that holds such names";
    both("d\\x\\y.txt");
    ASSERT_EQ(runHostScriptIn(left,
                              "mkdir -p 'only/sub?dir' && printf in > 'only/sub?dir/in.txt' && "
                              "printf odd > 'd/x\\y.txt' && printf l > 'q?.txt'"),
              0);
    ASSERT_EQ(runHostScriptIn(right, "printf r > 'q?.txt'"), 0);
    run();
    EXPECT_EQ(leftRows(), Rows{"only\\"});
    EXPECT_EQ(rightRows(), Rows{});
    // sub?dir (in.txt goes with it), x\y.txt and q?.txt on the left; q?.txt on the right.
    EXPECT_EQ(message(), std::string(kCompareDone) + "\r\n" + leftOutLine(4));
}

}  // namespace

namespace {

// Times on a FAT-family volume: matching told which side keeps two seconds, and how it stores
// a time between even seconds, on real files with real set times. FAT stores an odd second
// one up (Windows, the rule unless a copy showed otherwise) or one down (Linux, fusefat).
TEST(FatTimes, FilesMatchWhenFatCouldStoreTheirTimesAsOne) {
    struct Case {
        const char* what;
        std::uint64_t leftTime, rightTime;  // after kTime, which is an even second
        bool fatLeft, fatRight;
        bool same;
        const char* rightContent = "same";
        bool down = false;  // the FAT side stores down
    } cases[] = {
        {"even, equal, neither FAT", 4 * kSecond, 4 * kSecond, false, false, true},
        {"odd, equal, neither FAT", 5 * kSecond, 5 * kSecond, false, false, true},
        {"a second apart, neither FAT", 4 * kSecond, 5 * kSecond, false, false, false},
        {"odd and even across a boundary, neither FAT", 5 * kSecond, 6 * kSecond, false, false, false},
        {"fractions within one second, neither FAT", 5 * kSecond + 7 * kTenth, 5 * kSecond, false, false, true},
        {"three seconds apart, neither FAT", 5 * kSecond, 8 * kSecond, false, false, false},
        {"odd source, copy stored a second down on the right", 5 * kSecond, 4 * kSecond, false, true, true, "same",
         true},
        {"odd source a second below, a volume storing up on the right", 5 * kSecond, 4 * kSecond, false, true, false},
        {"odd source, copy stored a second up on the right", 5 * kSecond, 6 * kSecond, false, true, true},
        {"odd source, copy stored a second down on the left", 4 * kSecond, 5 * kSecond, true, false, true, "same",
         true},
        {"odd source, copy stored a second up on the left", 6 * kSecond, 5 * kSecond, true, false, true},
        {"fractional source, FAT storing down on the right", 5 * kSecond + 7 * kTenth, 4 * kSecond, false, true, true,
         "same", true},
        {"source 1.5 s newer than an even copy, FAT on the right", 5 * kSecond + 5 * kTenth, 4 * kSecond, false, true,
         false},
        {"source 1.5 s newer than an even copy, FAT on the left", 4 * kSecond, 5 * kSecond + 5 * kTenth, true, false,
         false},
        {"even source with a fraction stored up, FAT on the right", 4 * kSecond + 3 * kTenth, 6 * kSecond, false, true,
         true},
        {"even source with a fraction stored down, FAT on the right", 4 * kSecond + 3 * kTenth, 4 * kSecond, false,
         true, true, "same", true},
        {"fractional source rounded up, FAT on the right", 5 * kSecond + 7 * kTenth, 6 * kSecond, false, true, true},
        {"both FAT, a second apart", 4 * kSecond, 5 * kSecond, true, true, true},
        {"even seconds two apart, FAT on the right", 4 * kSecond, 6 * kSecond, false, true, false},
        {"odd seconds two apart, FAT on the right", 5 * kSecond, 7 * kSecond, false, true, false},
        {"fractional source two seconds off, FAT on the right", 5 * kSecond + 7 * kTenth, 7 * kSecond, false, true,
         false},
        {"three seconds apart, FAT on the right", 5 * kSecond, 8 * kSecond, false, true, false},
        {"three seconds apart, FAT on the left", 4 * kSecond, 7 * kSecond, true, false, false},
        {"same time but another size, FAT on the right", 4 * kSecond, 4 * kSecond, false, true, false, "other"},
    };
    TempTree tree;
    std::atomic<int> md5Mode{0};
    int number = 0;
    for (const Case& c : cases) {
        std::string folder = "case" + std::to_string(number++) + "\\";
        std::string leftRoot = tree.folder(folder + "L"), rightRoot = tree.folder(folder + "R");
        std::vector<std::string> leftPaths{tree.file(folder + "L\\f.txt", "same")};
        std::vector<std::string> rightPaths{tree.file(folder + "R\\f.txt", c.rightContent)};
        setLastWrite(leftPaths[0], kTime + c.leftTime);
        setLastWrite(rightPaths[0], kTime + c.rightTime);
        std::vector<fs::FileFacts> leftFacts{fs::lookUpFacts(leftPaths[0]).value()};
        std::vector<fs::FileFacts> rightFacts{fs::lookUpFacts(rightPaths[0]).value()};
        SideFiles leftFiles = describeFiles(leftPaths, leftFacts, leftRoot.size());
        SideFiles rightFiles = describeFiles(rightPaths, rightFacts, rightRoot.size());
        leftFiles.twoSecondTimes = c.fatLeft;
        rightFiles.twoSecondTimes = c.fatRight;
        leftFiles.storesDown = rightFiles.storesDown = c.down;
        MatchOutcome outcome = matchFiles(leftFiles, rightFiles, md5Mode);
        EXPECT_EQ(outcome.leftUnmatched.empty(), c.same) << c.what;
        EXPECT_EQ(outcome.rightUnmatched.empty(), c.same) << c.what;
    }
}

// A volume whose files all carry even whole seconds keeps two-second times, once enough
// distinct times rule chance out: the odd-second sources a FAT copy stored a second late (as
// Windows rounds up) then match. One odd or fractional time, too few times, or many files of
// one time say nothing.
TEST(FatTimes, EvenTimesOverEnoughFilesShowATwoSecondVolume) {
    constexpr std::size_t kEnough = kTimesThatShowTwoSeconds;
    struct Case {
        const char* what;
        std::size_t files;
        std::uint64_t step;       // between the right files' times
        std::uint64_t oddOneOut;  // added to the last right file's time
        bool listsNothing;
    } cases[] = {
        {"enough distinct even times", kEnough, 2 * kSecond, 0, true},
        {"many more", 3 * kEnough, 4 * kSecond, 0, true},
        {"one time short of enough", kEnough - 1, 2 * kSecond, 0, false},
        {"one odd time among them", kEnough + 4, 2 * kSecond, kSecond, false},
        {"one fraction among them", kEnough + 4, 2 * kSecond, 5 * kTenth, false},
        {"many files, one even time", 3 * kEnough, 0, 0, false},
    };
    for (const Case& c : cases) {
        TwoTrees trees;
        for (std::size_t i = 0; i < c.files; ++i) {
            std::string name = "f" + std::to_string(i) + ".txt";
            std::uint64_t stored = kTime + c.step * i + (i + 1 == c.files ? c.oddOneOut : 0);
            setLastWrite(trees.tree.file("L\\" + name, "same"), kTime + c.step * i - kSecond);  // stored one second up
            setLastWrite(trees.tree.file("R\\" + name, "same"), stored);
        }
        compareFolders(trees.context);
        EXPECT_EQ(trees.leftList.rowCount() == 0 && trees.rightList.rowCount() == 0, c.listsNothing) << c.what;
    }
}

// A right tree on an ordinary volume whose files all carry even whole seconds (as unpacked
// from an archive made on FAT) is taken for a two-second volume; a left file changed 1.5 s
// after its copy, of the same size, must still be listed: a FAT volume would store its time
// two seconds up, not as the copy's.
TEST(FatTimes, AFileChangedASecondAndAHalfAfterItsCopyOnAnEvenSecondsTreeIsListed) {
    TwoTrees trees;
    constexpr int kFiles = 31;
    for (int i = 0; i < kFiles; ++i) {
        std::string name = "f" + std::to_string(i) + ".txt";
        std::uint64_t copied = kTime + 2 * kSecond * std::uint64_t(i);
        setLastWrite(trees.tree.file("R\\" + name, "same"), copied);
        setLastWrite(trees.tree.file("L\\" + name, "same"), copied + (i == 7 ? kSecond + 5 * kTenth : 0));
    }
    compareFolders(trees.context);
    EXPECT_EQ(trees.leftList.names(), Rows{trees.left + "f7.txt"});
    EXPECT_EQ(trees.rightList.names(), Rows{trees.right + "f7.txt"});
}

TEST(FatTimes, VolumeKindComesFromTheFileSystemName) {
    for (const wchar_t* name : {L"FAT", L"FAT12", L"FAT16", L"FAT32", L"exFAT", L"EXFAT", L"vfat", L"fat32"})
        EXPECT_TRUE(isFatFamily(name)) << name;
    for (const wchar_t* name : {L"NTFS", L"ReFS", L"UDF", L"CDFS", L"", L"FAT64", L"FATX", L"msdos"})
        EXPECT_FALSE(isFatFamily(name)) << name;
    TempTree tree;
    EXPECT_FALSE(keepsTwoSecondTimes(tree.path("missing\\")));
}

}  // namespace
