// Names outside GBK on real trees, through comparison, copy and delete. With the UTF-8 code
// page every name the file system holds has an exact text, so such entries are listed,
// matched, copied and deleted like any other; in code page 936 they are left out of the
// comparison and counted. A Unix name that is not UTF-8 (Wine lists it with U+FFFD) is left
// out in both.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compare_pass.h"
#include "copy_pass.h"
#include "delete_pass.h"
#include "scan.h"
#include "temp_tree.h"
#include "test_times.h"
#include "two_trees.h"

namespace {

using Names = std::vector<std::wstring>;

void setTimeAt(const std::wstring& extended, std::uint64_t time) {
    HANDLE file = CreateFileW(extended.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME ft{DWORD(time), DWORD(time >> 32)};
    SetFileTime(file, nullptr, nullptr, &ft);
    CloseHandle(file);
}

Rows sorted(Rows rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

// A name the program cannot write in 936, one per kind: a Latin letter GBK lacks, a folder
// of Hangul with a file in it, a letter outside the Basic Multilingual Plane, an accented
// folder name with a file in it.
struct WideEntry {
    std::wstring wide;  // below the root, as the file system holds it
    const char* utf8;   // the same in UTF-8
    bool folder;
};
const WideEntry kWideEntries[] = {
    {L"Stra\u00DFe.txt", "Straße.txt", false},
    {L"\uD55C\uAD6D\uC5B4\\", "한국어\\", true},
    {L"\uD55C\uAD6D\uC5B4\\\uC548\uB155.txt", "한국어\\안녕.txt", false},
    {L"emoji\U0001F600.txt", "emoji😀.txt", false},
    {L"na\u00EFve\\", "naïve\\", true},
    {L"na\u00EFve\\x.txt", "naïve\\x.txt", false},
};

class WideNames : public ::testing::Test, protected TwoTrees {
protected:
    WideNames() { window.comparePeriod = 200; }

    void putWide(const std::string& root, const std::wstring& relative, const std::string& content) {
        writeFileAt(extendedOf(root, relative), content);
        setTimeAt(extendedOf(root, relative), kTime);
    }
    void putPlain(const std::string& root, const std::string& relative, const std::string& content) {
        std::string path = tree.file((root + relative).substr(tree.root().size()), content);
        setLastWrite(path, kTime);
    }
    // On the left: every wide entry, and a plain file of its own; on both sides alike: a
    // plain file and gâteau.txt (which 936 would have listed as gateau.txt); and, made by the
    // host, a name that is not UTF-8.
    void makeTrees() {
        for (const WideEntry& e : kWideEntries) {
            if (!e.folder) putWide(left, e.wide, "wide " + std::string(e.utf8));
        }
        putPlain(left, "plain.txt", "plain");
        for (const std::string& side : {left, right}) {
            putPlain(side, "same.txt", "same");
            putWide(side, L"g\u00E2teau.txt", "accent");
        }
        std::string unix = unixPathOf(left);
        if (!unix.empty()) {
            ASSERT_EQ(runHostCommand("cd '" + unix + "' && touch $(printf '\\377.txt')"), 0);
            notUtf8 = 1;
        }
    }
    Rows rowsBelow(MemoryList& list, const std::string& root) {
        Rows out;
        for (const std::string& name : list.names())
            out.push_back(name.substr(0, root.size()) == root ? name.substr(root.size()) : "!" + name);
        return sorted(out);
    }
    std::string message() { return window.messages.empty() ? "<none>" : window.messages.back(); }

    std::size_t notUtf8 = 0;  // entries whose Unix name is not UTF-8
};

TEST_F(WideNames, AreComparedCopiedAndDeletedExactlyUnderUtf8AndLeftOutUnder936) {
    makeTrees();
    compareFolders(context);
    EXPECT_EQ(rowsBelow(rightList, right), Rows{});
    if (inUtf8()) {
        // Listed under their own names, folders first; gâteau.txt matched its counterpart.
        Rows expected{"plain.txt"};
        for (const WideEntry& e : kWideEntries) expected.push_back(e.utf8);
        EXPECT_EQ(rowsBelow(leftList, left), sorted(expected));
        EXPECT_EQ(leftList.cellText(0, 0).back(), '\\');
        EXPECT_EQ(leftList.cellText(1, 0).back(), '\\');
        std::string expectedMessage = kCompareDone;
        if (notUtf8) expectedMessage += "\r\n" + leftOutLine(notUtf8);
        EXPECT_EQ(message(), expectedMessage);
    } else {
        EXPECT_EQ(rowsBelow(leftList, left), Rows{"plain.txt"});
        // Straße.txt, 한국어 (its file goes with it), the emoji, naïve, gâteau.txt twice.
        EXPECT_EQ(message(), kCompareDone.str() + "\r\n" + leftOutLine(6 + notUtf8));
    }

    copyLeftToRight(context);
    EXPECT_EQ(columnOf(leftList, 1), Rows(std::size_t(leftList.rowCount()), "ok"));
    for (const WideEntry& e : kWideEntries) {
        std::wstring target = extendedOf(right, e.wide);
        EXPECT_EQ(existsAt(target), inUtf8()) << e.utf8;
        if (!e.folder && inUtf8()) EXPECT_EQ(readFile(right + ansi(e.utf8)), "wide " + std::string(e.utf8));
    }
    // Nothing stands under another spelling (a best-fit letter or "?").
    Names wanted{L"g\u00E2teau.txt", L"plain.txt", L"same.txt"};
    if (inUtf8())
        wanted.insert(wanted.end(), {L"Stra\u00DFe.txt", L"emoji\U0001F600.txt", L"na\u00EFve", L"\uD55C\uAD6D\uC5B4"});
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(entriesAt(extendedOf(right)), wanted);

    // The copy leaves nothing to list the next time, but what was left out again.
    leftList.deleteAllRows();
    rightList.deleteAllRows();
    compareFolders(context);
    EXPECT_EQ(leftList.rowCount(), 0);
    EXPECT_EQ(rightList.rowCount(), 0);
    std::size_t leftOut = (inUtf8() ? 0 : 6) + notUtf8;
    EXPECT_EQ(message(), leftOut ? kNothingToCopy.str() + "\r\n" + leftOutLine(leftOut) : kNothingToCopy.str());
}

// Rows naming such entries delete exactly those entries, files and folders with what is in
// them; their twins of other spellings stay.
TEST_F(WideNames, DeleteReachesExactlyTheRowsEntriesUnderUtf8) {
    if (!inUtf8()) GTEST_SKIP() << "936 has no text for these names";
    makeTrees();
    putPlain(right, "Strasse.txt", "twin");
    for (const WideEntry& e : kWideEntries) {
        if (!e.folder) putWide(right, e.wide, "right");
    }
    rightList.appendRows({right + ansi("Straße.txt"), right + ansi("한국어\\"), right + ansi("emoji😀.txt"),
                          right + ansi("naïve\\x.txt")});
    for (int row = 0; row < rightList.rowCount(); ++row) rightList.setCheckState(row, 1);
    deleteCheckedRows(context, Side::right, kDeleteRightDone);
    EXPECT_EQ(rightList.rowCount(), 0);
    EXPECT_EQ(message(), kDeleteRightDone);
    EXPECT_EQ(entriesAt(extendedOf(right)), (Names{L"Strasse.txt", L"g\u00E2teau.txt", L"na\u00EFve", L"same.txt"}));
    EXPECT_EQ(entriesAt(extendedOf(right, L"na\u00EFve")), Names{});
}

// Scanning alone: what is listed and what is counted, by code page.
TEST_F(WideNames, ScanListsEveryNameTheCodePageCanWrite) {
    makeTrees();
    std::string root = left;
    TreeScan scan = scanTree(root);
    Rows files, folders;
    for (const std::string& f : scan.files) files.push_back(f.substr(left.size()));
    for (const std::string& f : scan.folders) folders.push_back(f.substr(left.size()));
    Rows expectedFiles{"plain.txt", "same.txt"}, expectedFolders;
    if (inUtf8()) {
        expectedFiles.push_back(ansi("gâteau.txt"));
        for (const WideEntry& e : kWideEntries) (e.folder ? expectedFolders : expectedFiles).push_back(e.utf8);
    }
    EXPECT_EQ(sorted(files), sorted(expectedFiles));
    EXPECT_EQ(sorted(folders), sorted(expectedFolders));
    EXPECT_EQ(scan.leftOut, (inUtf8() ? 0u : 5u) + notUtf8);
}

}  // namespace
