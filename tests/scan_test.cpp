// Path operations, scanning orders and what a lookup and a scan tell of a file, on real
// folders under %TEMP%.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ansi_text.h"
#include "file_digest.h"
#include "fs/find.h"
#include "fs/folders.h"
#include "paths.h"
#include "scan.h"
#include "temp_tree.h"

namespace {

// GBK characters whose trail byte is 0x5C, the byte of "\".
const std::string kNo = ansi("乗");    // 81 5C
const std::string kWall = ansi("圽");  // 88 5C

std::vector<std::string> relativeTo(const std::string& root, const std::vector<std::string>& paths) {
    std::vector<std::string> out;
    for (const std::string& p : paths)
        out.push_back(p.substr(0, root.size()) == root ? p.substr(root.size()) : "!" + p);
    return out;
}

TEST(TextAndPaths, DoubleByteTrailBytesAreNeverSeparators) {
    if (GetACP() == 936) {
        ASSERT_EQ(kNo, std::string("\x81\x5C"));
        ASSERT_EQ(kWall, std::string("\x88\x5C"));
    }
    struct Case {
        std::string path, folder, name;
    } cases[] = {
        {"C:\\a\\b.txt", "C:\\a\\", "b.txt"},
        {"b.txt", "", "b.txt"},
        {"C:\\a\\" + kNo, "C:\\a\\", kNo},
        {"C:\\" + kNo + "\\" + kWall + ".txt", "C:\\" + kNo + "\\", kWall + ".txt"},
        {"C:\\v1.2\\README", "C:\\v1.2\\", "README"},
        {"C:\\a\\noext", "C:\\a\\", "noext"},
        {ansi("D:\\Lumbrix源码项\\源.cpp"), ansi("D:\\Lumbrix源码项\\"), ansi("源.cpp")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(folderPart(c.path), c.folder) << c.path;
        EXPECT_EQ(namePart(c.path), c.name) << c.path;
    }
    EXPECT_TRUE(endsWithBackslash("C:\\a\\"));
    EXPECT_FALSE(endsWithBackslash("C:\\" + kNo));
    EXPECT_EQ(withTrailingBackslash("C:\\" + kNo), "C:\\" + kNo + "\\");
    EXPECT_EQ(withTrailingBackslash("C:\\a\\"), "C:\\a\\");
}

TEST(TextAndPaths, TrimmingTakesAsciiAndIdeographicSpacesOnly) {
    const std::string ideographic = ansi("　");  // A1 A1 in GBK, E3 80 80 in UTF-8
    EXPECT_EQ(trimSpaces("  D:\\data  "), "D:\\data");
    EXPECT_EQ(trimSpaces(ideographic + " D:\\data" + ideographic), "D:\\data");
    EXPECT_EQ(trimSpaces("\tD:\\data\r\n"), "\tD:\\data\r\n");
    EXPECT_EQ(trimSpaces("   "), "");
    // "啊" is B0 A1: its trail byte followed by A1 must not read as an ideographic space.
    EXPECT_EQ(trimSpaces(ansi("啊") + ideographic), ansi("啊"));
    EXPECT_EQ(trimSpaces(ansi(" D:\\Lumbrix源码项 ")), ansi("D:\\Lumbrix源码项"));
}

TEST(TextAndPaths, SwapRoot) {
    struct Case {
        std::string path, from, to, expected;
    } cases[] = {
        {"D:\\src\\a\\x.txt", "D:\\src\\", "E:\\dst\\", "E:\\dst\\a\\x.txt"},
        {"D:\\src\\a\\x.txt", "d:\\src\\", "E:\\dst\\", "D:\\src\\a\\x.txt"},
        {"D:\\src\\a\\x.txt", "", "E:\\", "D:\\src\\a\\x.txt"},
        {"", "D:\\", "E:\\", ""},
        // Only the leading root is replaced: the same text further in is part of a name.
        {"x\\a\\x\\b", "x\\", "y\\", "y\\a\\x\\b"},
        {"L\\HTML\\index.htm", "L", "R", "R\\HTML\\index.htm"},
        {"Q\\L\\x.txt", "L\\", "R\\", "Q\\L\\x.txt"},
        {ansi("D:\\Lumbrix源码项\\a\\x.txt"), ansi("D:\\Lumbrix源码项\\"), ansi("F:\\Lumbrix源码项\\"),
         ansi("F:\\Lumbrix源码项\\a\\x.txt")},
    };
    for (const Case& c : cases) EXPECT_EQ(swapRoot(c.path, c.from, c.to), c.expected) << c.path;
}

TEST(TextAndPaths, DirectoryTests) {
    TempTree tree;
    std::string file = tree.file("f.txt");
    EXPECT_TRUE(fs::isExistingFolder(tree.root()));
    EXPECT_FALSE(fs::isExistingFolder(file));
    EXPECT_FALSE(fs::isExistingFolder(tree.path("vanished")));
    EXPECT_FALSE(fs::isExistingFolder(""));
}

class ScanTest : public ::testing::Test {
protected:
    TempTree tree;
};

TEST_F(ScanTest, BreadthFirstFoldersAndFilesInFolderOrder) {
    tree.file("r1.txt");
    tree.file("A\\a.txt");
    tree.file("A\\A1\\a1.txt");
    tree.file("B\\b.txt");
    tree.file("B\\B1\\b1.txt");
    tree.folder("B\\Empty");

    std::string root = tree.root();
    TreeScan scan = scanTree(root);
    std::vector<std::string> folders = relativeTo(tree.root(), scan.folders);
    ASSERT_EQ(folders.size(), 5u);
    // First level in enumeration order, then the children grouped by parent in that order.
    std::vector<std::string> first(folders.begin(), folders.begin() + 2);
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<std::string>{"A\\", "B\\"}));
    std::vector<std::string> second(folders.begin() + 2, folders.end());
    auto pos = [&](const std::string& f) { return std::find(second.begin(), second.end(), f) - second.begin(); };
    bool aFirst = folders[0] == "A\\";
    EXPECT_EQ(pos("A\\A1\\") < pos("B\\B1\\"), aFirst);
    EXPECT_EQ(pos("A\\A1\\") < pos("B\\Empty\\"), aFirst);
    EXPECT_NE(std::find(second.begin(), second.end(), "B\\Empty\\"), second.end());

    std::vector<std::string> expected{"r1.txt"};
    for (const std::string& f : folders) {
        if (f == "A\\") expected.push_back("A\\a.txt");
        if (f == "B\\") expected.push_back("B\\b.txt");
        if (f == "A\\A1\\") expected.push_back("A\\A1\\a1.txt");
        if (f == "B\\B1\\") expected.push_back("B\\B1\\b1.txt");
    }
    EXPECT_EQ(relativeTo(tree.root(), scan.files), expected);
}

TEST_F(ScanTest, RootTextIsNormalisedInPlaceAndGivesTheSameLists) {
    tree.file("x.txt");
    tree.file("sub\\y.txt");
    std::string without = tree.root().substr(0, tree.root().size() - 1);
    std::string with = tree.root();
    std::vector<std::string> a = scanTree(without).files;
    std::vector<std::string> b = scanTree(with).files;
    EXPECT_EQ(without, tree.root());
    EXPECT_EQ(with, tree.root());
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.size(), 2u);
}

TEST_F(ScanTest, EmptyRootIsRefused) {
    std::string empty;
    TreeScan scan = scanTree(empty);
    EXPECT_TRUE(scan.files.empty());
    EXPECT_TRUE(scan.folders.empty());
    EXPECT_EQ(empty, "");
}

TEST_F(ScanTest, MissingRootListsNothing) {
    std::string missing = tree.path("missing");
    EXPECT_TRUE(scanTree(missing).files.empty());
    EXPECT_EQ(missing, tree.path("missing\\"));
}

TEST_F(ScanTest, HiddenSystemAndReadOnlyFilesAreListed) {
    std::string hidden = tree.file("hidden.txt");
    std::string system = tree.file("system.txt");
    std::string readOnly = tree.file("readonly.txt");
    SetFileAttributesA(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN);
    SetFileAttributesA(system.c_str(), FILE_ATTRIBUTE_SYSTEM);
    setReadOnly(readOnly, true);
    std::string root = tree.root();
    std::vector<std::string> files = scanTree(root).files;
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{hidden, readOnly, system}));
    setReadOnly(readOnly, false);
}

TEST_F(ScanTest, DoubleByteNamesEndingInTrailByte5C) {
    std::string rootText = tree.folder(kNo);  // ends with the folder 乗 and a "\"
    rootText.pop_back();                      // ...\乗: last byte 5C, but no "\" at the end
    tree.file(kNo + "\\" + kWall + "\\" + kNo);
    tree.file(kNo + "\\" + kWall + ".txt");
    TreeScan scan = scanTree(rootText);
    std::vector<std::string> files = scan.files;
    EXPECT_EQ(rootText, tree.path(kNo + "\\"));
    std::sort(files.begin(), files.end());
    std::vector<std::string> expected{tree.path(kNo + "\\" + kWall + ".txt"),
                                      tree.path(kNo + "\\" + kWall + "\\" + kNo)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected);
    EXPECT_EQ(scan.folders, std::vector<std::string>{tree.path(kNo + "\\" + kWall + "\\")});
    const std::string deepest = tree.path(kNo + "\\" + kWall + "\\" + kNo);
    EXPECT_EQ(folderPart(deepest), tree.path(kNo + "\\" + kWall + "\\"));
    EXPECT_EQ(namePart(deepest), kNo);
}

TEST(LinkScan, FolderLinkLoopEndsAndOutsideLinkIsScanned) {
    TempTree outside;  // outlives tree, so no link is left dangling while tree is removed
    TempTree tree;
    outside.file("o.txt");
    tree.file("top.txt");
    tree.file("a\\in.txt");
    if (!makeFolderLink(tree.path("a"), tree.path("a\\loop")) ||
        !makeFolderLink(outside.root().substr(0, outside.root().size() - 1), tree.path("out"))) {
        GTEST_SKIP() << "the host cannot make folder links";
    }
    std::string root = tree.root();
    TreeScan scan = scanTree(root);
    std::vector<std::string> files = scan.files;
    std::sort(files.begin(), files.end());
    EXPECT_EQ(relativeTo(tree.root(), files), (std::vector<std::string>{"a\\in.txt", "out\\o.txt", "top.txt"}));
    std::vector<std::string> folders = relativeTo(tree.root(), scan.folders);
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, (std::vector<std::string>{"a\\", "out\\"}));
}

TEST(LinkScan, LinkToASiblingIsWalkedAndHidesNothing) {
    TempTree tree;
    tree.file("zzz\\f.txt");
    if (!makeFolderLink(tree.path("zzz"), tree.path("alias"))) GTEST_SKIP() << "the host cannot make folder links";
    std::string root = tree.root();
    TreeScan scan = scanTree(root);
    std::vector<std::string> files = relativeTo(tree.root(), scan.files);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"alias\\f.txt", "zzz\\f.txt"}));
    std::vector<std::string> folders = relativeTo(tree.root(), scan.folders);
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, (std::vector<std::string>{"alias\\", "zzz\\"}));
}

// A name the code page cannot hold exactly is never listed under another name (a best-fit
// letter or "?"): it is left out, a folder with everything in it, and its name counted once.
// Under UTF-8
// only a name that is not text (a Unix name that is not UTF-8) is such a name.
TEST_F(ScanTest, NamesOutsideTheCodePageAreLeftOutAndCounted) {
    if (inUtf8()) {
        std::string unix = unixPathOf(tree.root());
        if (unix.empty()) GTEST_SKIP() << "names that are not UTF-8 are made by the host";
        tree.file("gateau.txt", "plain");
        ASSERT_EQ(runHostCommand("cd '" + unix +
                                 "' && mkdir ok $(printf '\\376') && touch $(printf '\\377.txt') "
                                 "ok/$(printf 'a\\377') $(printf '\\376/b')"),
                  0);
        std::string root = tree.root();
        TreeScan scan = scanTree(root);
        EXPECT_EQ(relativeTo(tree.root(), scan.files), std::vector<std::string>{"gateau.txt"});
        EXPECT_EQ(relativeTo(tree.root(), scan.folders), std::vector<std::string>{"ok\\"});
        EXPECT_EQ(scan.leftOut, 3u);  // \xff.txt, ok\a\xff, and \xfe (b goes with it)
        return;
    }
    writeFileAt(extendedOf(tree.root(), L"g\u00E2teau.txt"), "accent");
    tree.file("gateau.txt", "plain");
    writeFileAt(extendedOf(tree.root(), L"Stra\u00DFe\\a.txt"));
    writeFileAt(extendedOf(tree.root(), L"Stra\u00DFe\\deep\\b.txt"));
    writeFileAt(extendedOf(tree.root(), L"\uAC00.txt"));
    writeFileAt(extendedOf(tree.root(), L"ok\\\uB098.txt"));
    std::string root = tree.root();
    TreeScan scan = scanTree(root);
    EXPECT_EQ(relativeTo(tree.root(), scan.files), std::vector<std::string>{"gateau.txt"});
    ASSERT_EQ(scan.facts.size(), 1u);
    EXPECT_EQ(scan.facts[0].size, 5);
    EXPECT_EQ(relativeTo(tree.root(), scan.folders), std::vector<std::string>{"ok\\"});
    // gâteau.txt, 가.txt, 나.txt, and Straße (a.txt, deep and b.txt go with it)
    EXPECT_EQ(scan.leftOut, 4u);
}

// A Unix volume (under Wine) holds names a Windows path cannot spell: written into a path,
// x\y.txt is the file y.txt in the folder x, and sub?dir a pattern. Each is left out like a
// name outside the code page, and counted once by its name: a folder goes with everything in
// it, whichever character made its name unusable (some leave a short name that reaches into
// the folder, some none), so the count never depends on that.
TEST_F(ScanTest, NamesAPathCannotSpellAreLeftOutAndCountedOnceEach) {
    if (unixPathOf(tree.root()).empty()) GTEST_SKIP() << "needs a host file system that holds such names";
    // Each cause (as printf writes it), as a folder holding a file and a folder with a file,
    // and as a file: "\", the characters paths reserve, control characters, a byte that is
    // not text.
    const char* causes[] = {"\\\\", "?", "*", ":", "\"", "<", ">", "|", "\\001", "\\t", "\\377"};
    std::string script = "mkdir -p d/x a/b && printf real > d/x/y.txt && printf r > a/b/real.txt";
    for (std::string cause : causes) {
        std::string folder = "\"$(printf 'dir" + cause + "end')\"";
        std::string file = "\"$(printf 'file" + cause + "end.txt')\"";
        script += " && mkdir -p " + folder + "/deeper && printf in > " + folder + "/in.txt && printf z > " + folder +
                  "/deeper/z.txt && printf x > " + file;
    }
    ASSERT_EQ(runHostScriptIn(tree.root(), script), 0);
    std::string root = tree.root();
    TreeScan scan = scanTree(root);
    std::vector<std::string> files = relativeTo(tree.root(), scan.files);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"a\\b\\real.txt", "d\\x\\y.txt"}));
    std::vector<std::string> folders = relativeTo(tree.root(), scan.folders);
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, (std::vector<std::string>{"a\\", "a\\b\\", "d\\", "d\\x\\"}));
    // A folder and a file for each cause; nothing that is in such a folder.
    EXPECT_EQ(scan.leftOut, 2 * std::size(causes));
    // dir\end on the host is not the folder dir below the root: nothing of it is listed.
    std::string d = tree.path("d");
    EXPECT_EQ(scanTree(d).files, std::vector<std::string>{tree.path("d\\x\\y.txt")});
    EXPECT_EQ(readFile(tree.path("d\\x\\y.txt")), "real");
}

// Names ending in dots or spaces are entries of their own, and depth is no limit.
TEST_F(ScanTest, TrailingDotsAndSpacesAndLongPathsAreListedAsTheyAre) {
    tree.file("a", "plain");
    writeFileAt(extendedOf(tree.path("a.")), "dot");
    writeFileAt(extendedOf(tree.path("b ")), "space!");
    writeFileAt(extendedOf(tree.path("docs.\\x.txt")));
    tree.file("docs\\y.txt");
    std::string deep;
    for (int i = 0; i < 30; ++i) deep += "folder-of-twenty-one\\";  // 630 bytes below the root
    writeFileAt(extendedOf(tree.path(deep + "far.txt")), "far away");
    std::string root = tree.root();
    TreeScan scan = scanTree(root);
    ASSERT_EQ(scan.files.size(), scan.facts.size());
    std::vector<std::pair<std::string, std::int64_t>> files;
    for (std::size_t i = 0; i < scan.files.size(); ++i) {
        files.emplace_back(relativeTo(tree.root(), {scan.files[i]})[0], scan.facts[i].size);
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files,
              (std::vector<std::pair<std::string, std::int64_t>>{
                  {"a", 5}, {"a.", 3}, {"b ", 6}, {"docs.\\x.txt", 1}, {"docs\\y.txt", 1}, {deep + "far.txt", 8}}));
    EXPECT_EQ(scan.folders.size(), 2u + 30u);
    EXPECT_EQ(scan.leftOut, 0u);
}

// What one lookup tells of a file is what the scan's enumeration told; the digest is the
// content's.
TEST_F(ScanTest, FactsFromOneLookupAgreeWithTheScan) {
    std::string path = tree.file("sub\\name.tar.gz", "12345");
    const std::uint64_t time = 133'000'000'007'654'321ull;  // 2022, with a fraction of a second
    setLastWrite(path, time);
    std::optional<fs::FileFacts> looked = fs::lookUpFacts(path);
    ASSERT_TRUE(looked);
    EXPECT_EQ(looked->size, 5);
    EXPECT_EQ(looked->attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(std::uint64_t(looked->lastWrite.dwHighDateTime) << 32 | looked->lastWrite.dwLowDateTime, time);
    EXPECT_EQ(digestFile(path), std::optional<std::string>("827CCB0EEA8A706C4C34A16891F84E7B"));

    std::string root = tree.root();
    TreeScan scan = scanTree(root);
    ASSERT_EQ(scan.files, std::vector<std::string>{path});
    ASSERT_EQ(scan.facts.size(), 1u);
    EXPECT_EQ(scan.facts[0].size, looked->size);
    EXPECT_EQ(CompareFileTime(&scan.facts[0].lastWrite, &looked->lastWrite), 0);
}

TEST_F(ScanTest, VanishedPathHasNoFacts) {
    EXPECT_FALSE(fs::lookUpFacts(tree.path("gone.txt")));
    std::optional<fs::FileFacts> root = fs::lookUpFacts(tree.root());
    ASSERT_TRUE(root);
    EXPECT_NE(root->attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST_F(ScanTest, SizeKeepsAllSixtyFourBits) {
    std::string path = tree.file("huge.bin", "");
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    size.QuadPart = (1ll << 32) + 10;
    bool grown = SetFilePointerEx(h, size, nullptr, FILE_BEGIN) && SetEndOfFile(h);
    CloseHandle(h);
    if (!grown) GTEST_SKIP() << "no room for a sparse 4 GiB file";
    EXPECT_EQ(fs::lookUpFacts(path)->size, (1ll << 32) + 10);
    std::string root = tree.root();
    TreeScan scan = scanTree(root);
    ASSERT_EQ(scan.facts.size(), 1u);
    EXPECT_EQ(scan.facts[0].size, (1ll << 32) + 10);
}

}  // namespace
