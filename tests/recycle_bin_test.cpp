// Where a delete's entries go: whole into the Recycle Bin where it takes them in one move,
// otherwise off the disk through the program's own handles, and the closing message says how
// many went for good. On real trees: the bin's own volume, other volumes (a memory file
// system, a FAT image), and a trash that cannot be made.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compare_pass.h"
#include "delete_pass.h"
#include "fat_volume.h"
#include "memory_window.h"
#include "row_reason.h"
#include "temp_tree.h"
#include "host_trash.h"
#include "two_trees.h"
#include "user_texts.h"

namespace {

std::string withoutSeparator(const std::string& folder) { return folder.substr(0, folder.size() - 1); }

// Whether the trash holds anything whose name starts with stem (the trash adds a suffix to a
// name it holds already).
bool trashHoldsSome(const std::string& stem) {
    return runHostCommand("ls '" + trashFiles() + "' | grep -q '^" + stem + "'") == 0;
}

void emptyTrashOf(const std::string& stem) {
    runHostCommand("cd \"${XDG_DATA_HOME:-$HOME/.local/share}/Trash\" && rm -rf files/" + stem + "* info/" + stem +
                   "*");
}

// A folder of a memory file system of the host: another device than the trash, as a second
// disk or a stick is. Removed at the end.
class MemoryVolume {
public:
    MemoryVolume() {
        std::string folder = "/dev/shm/" + uniqueName("vellacor-bin");
        if (runHostCommand("mkdir -p '" + folder + "'") != 0) return;
        unix_ = folder;
        root_ = "Z:" + folder + "\\";
        for (char& c : root_)
            if (c == '/') c = '\\';
    }
    ~MemoryVolume() {
        if (!unix_.empty()) runHostCommand("rm -rf '" + unix_ + "'");
    }
    MemoryVolume(const MemoryVolume&) = delete;
    MemoryVolume& operator=(const MemoryVolume&) = delete;

    bool mounted() const { return !root_.empty(); }
    const std::string& root() const { return root_; }
    const std::string& unixRoot() const { return unix_; }

private:
    std::string unix_, root_;
};

// Runs the test body once on each volume other than the trash's that the host offers.
void onEachOtherVolume(const std::function<void(const std::string& what, const std::string& root)>& body) {
    int ran = 0;
    {
        MemoryVolume memory;
        if (memory.mounted()) {
            body("memory file system", memory.root());
            ++ran;
        }
    }
    {
        TempTree holder;
        FatVolume fat(holder);
        if (fat.mounted()) {
            body("FAT", fat.root());
            ++ran;
        }
    }
    if (ran == 0) GTEST_SKIP() << "no volume other than the trash's here";
}

class RecycleBin : public ::testing::Test, protected TwoTrees {
protected:
    std::string lastMessage() const { return window.messages.empty() ? std::string() : window.messages.back(); }
};

// On the trash's own volume a folder and a file go whole into the bin with their content, and
// the message is the plain one; a name the shell cannot take exactly (ending in a dot) goes
// through the program's handles, and the message counts it as deleted for good.
TEST_F(RecycleBin, OnItsOwnVolumeEntriesGoWholeAndTheRestIsCounted) {
    if (trashFiles().empty()) GTEST_SKIP() << "no desktop trash here";
    std::string box = uniqueName("box"), loose = uniqueName("loose") + ".txt", dotted = uniqueName("dotted") + ".";
    tree.file("R\\" + box + "\\sub\\deep.txt", "deep content");
    tree.file("R\\" + loose, "loose content");
    writeFileAt(extendedOf(right, std::wstring(dotted.begin(), dotted.end())), "dotted content");
    compareFolders(context);
    ASSERT_EQ(rightList.rowCount(), 5);  // box, box\sub, deep.txt, the loose file, the dotted one
    checkAll(rightList);

    window.messages.clear();
    deleteCheckedRows(context, Side::right, kDeleteRightDone, DeleteTo::recycleBin);
    EXPECT_EQ(rightList.rowCount(), 0);
    EXPECT_EQ(entriesAt(extendedOf(right)), std::vector<std::wstring>{});
    EXPECT_EQ(fromTrash(box + "/sub/deep.txt"), "deep content");
    EXPECT_EQ(fromTrash(loose), "loose content");
    EXPECT_FALSE(trashHoldsSome(dotted.substr(0, dotted.size() - 1)));
    EXPECT_EQ(lastMessage(), kDeleteRightDone.str() + "\r\n" + deletedForGoodLine(1));
    emptyTrashOf(box);
    emptyTrashOf(loose);
}

// On another volume the bin would not take a folder whole (the shell would delete it by plain
// paths): a checked folder and a file there are deleted through handles, every row reads "ok"
// and leaves, nothing of theirs is in the trash, and the message counts each row.
TEST_F(RecycleBin, OnAnotherVolumeEntriesAreDeletedThroughHandlesAndCounted) {
    onEachOtherVolume([&](const std::string& what, const std::string& root) {
        std::string box = uniqueName("box"), loose = uniqueName("loose") + ".txt";
        std::string otherRight = root + "R\\";
        for (const std::string& folder : {otherRight, otherRight + box + "\\", otherRight + box + "\\sub\\"}) {
            ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << what << " " << folder;
        }
        writeFile(otherRight + box + "\\sub\\deep.txt", "deep content");
        writeFile(otherRight + box + "\\top.txt", "top content");
        writeFile(otherRight + loose, "loose content");
        TwoTrees pass;
        pass.window.rightRoot = otherRight;
        compareFolders(pass.context);
        ASSERT_EQ(pass.rightList.rowCount(), 5) << what;  // box, box\sub, two files in it, the loose one
        for (int r = 0; r < pass.rightList.rowCount(); ++r) pass.rightList.setCheckState(r, 1);
        pass.window.messages.clear();
        deleteCheckedRows(pass.context, Side::right, kDeleteRightDone, DeleteTo::recycleBin);
        EXPECT_EQ(pass.rightList.rowCount(), 0) << what;
        EXPECT_EQ(entriesAt(extendedOf(otherRight)), std::vector<std::wstring>{}) << what;
        EXPECT_FALSE(trashHoldsSome(box)) << what;
        EXPECT_FALSE(trashHoldsSome(loose)) << what;
        ASSERT_EQ(pass.window.messages.size(), 1u) << what;
        EXPECT_EQ(pass.window.messages[0], kDeleteRightDone.str() + "\r\n" + deletedForGoodLine(5)) << what;
        emptyTrashOf(box);
        emptyTrashOf(loose);
    });
}

// While a folder on another volume is deleted, one of its subfolders is exchanged for a link to
// a folder outside both roots holding files of the same names, as soon as the first file
// inside has gone. The outside folder must stand whole: nothing is deleted by following a path.
TEST_F(RecycleBin, ASubfolderSwappedForALinkWhileAFolderOnAnotherVolumeGoesLeavesTheOutside) {
    MemoryVolume memory;
    if (!memory.mounted() || unixPathOf(tree.root()).empty()) GTEST_SKIP() << "needs a host memory file system";
    constexpr int kFiles = 1500;
    std::string stem = uniqueName("sw");
    TempTree outside;
    std::string box = memory.unixRoot() + "/R/box";
    ASSERT_EQ(runHostCommand("mkdir -p '" + box + "/sub' && cd '" + box + "/sub' && for i in $(seq 0 " +
                             std::to_string(kFiles - 1) + "); do printf inside > " + stem + "$i; done"),
              0);
    std::string outsideUnix = withoutSeparator(unixPathOf(outside.root()));
    ASSERT_EQ(runHostCommand("cd '" + outsideUnix + "' && for i in $(seq 0 " + std::to_string(kFiles - 1) +
                             "); do printf outside > " + stem + "$i; done"),
              0);
    TwoTrees pass;
    pass.window.rightRoot = memory.root() + "R\\";
    compareFolders(pass.context);
    ASSERT_EQ(pass.rightList.cellText(0, 0), memory.root() + "R\\box\\");
    pass.rightList.setCheckState(0, 1);
    // The host watches natively and, once a file of sub has gone, exchanges sub and a link to
    // the outside folder in one step.
    std::string ready = tree.path("watching");
    std::string watch =
        "import ctypes,os,time\n"
        "l=ctypes.CDLL(None,use_errno=True)\n"
        "os.symlink('" +
        outsideUnix +
        "','sub.new')\n"
        "open('" +
        unixPathOf(ready) +
        "','w').close()\n"
        "end=time.time()+60\n"
        "while len(os.listdir('sub'))>=" +
        std::to_string(kFiles) +
        " and time.time()<end: pass\n"
        "l.renameat2(-100,b'sub.new',-100,b'sub',2)\n";
    std::string script = tree.path("watch.py");
    writeFile(script, watch);
    ASSERT_EQ(runHostCommand("cd '" + box + "' && (python3 '" + unixPathOf(script) + "' >/dev/null 2>&1 &) ; true"), 0);
    for (int wait = 0; wait < 1000 && !exists(ready); ++wait) Sleep(10);
    ASSERT_TRUE(exists(ready));
    deleteCheckedRows(pass.context, Side::right, kDeleteRightDone, DeleteTo::recycleBin);
    for (int wait = 0; wait < 500 && !exists(pass.window.rightRoot + "box\\sub.new"); ++wait) Sleep(10);
    std::vector<std::wstring> standing = entriesAt(extendedOf(outside.root()));
    EXPECT_EQ(standing.size(), std::size_t(kFiles));
    EXPECT_EQ(readFile(outside.path(stem + "0")), "outside");
    EXPECT_FALSE(trashHoldsSome(stem));
    emptyTrashOf(stem);
}

// A process whose desktop trash cannot be made (its place is a file): every entry of a delete
// into the Recycle Bin is deleted for good, and the message counts every row. Run by the
// test below in a process of its own, whose environment names that place.
TEST_F(RecycleBin, InAProcessWithoutATrash) {
    if (GetEnvironmentVariableA("VELLACOR_TRASH_UNUSABLE", nullptr, 0) == 0) {
        GTEST_SKIP() << "run by RecycleBin.AnUnusableTrashCountsEverythingAsDeletedForGood";
    }
    tree.file("R\\box\\sub\\deep.txt", "deep");
    tree.file("R\\loose.txt", "loose");
    compareFolders(context);
    ASSERT_EQ(rightList.rowCount(), 4);
    checkAll(rightList);
    window.messages.clear();
    deleteCheckedRows(context, Side::right, kDeleteRightDone, DeleteTo::recycleBin);
    EXPECT_EQ(rightList.rowCount(), 0);
    EXPECT_EQ(entriesAt(extendedOf(right)), std::vector<std::wstring>{});
    EXPECT_EQ(lastMessage(), kDeleteRightDone.str() + "\r\n" + deletedForGoodLine(4));
}

TEST_F(RecycleBin, AnUnusableTrashCountsEverythingAsDeletedForGood) {
    std::string home = tree.folder("data-home");
    std::string trash = tree.file("data-home\\Trash", "a file where the trash would be");
    std::string unixHome = unixPathOf(home);
    if (unixHome.empty()) GTEST_SKIP() << "the trash is the host's";
    char exe[MAX_PATH];
    ASSERT_NE(GetModuleFileNameA(nullptr, exe, MAX_PATH), 0u);
    std::string command = std::string("\"") + exe + "\" --gtest_filter=RecycleBin.InAProcessWithoutATrash";
    // The child inherits this environment: its own trash place, and the sign to run.
    ASSERT_TRUE(SetEnvironmentVariableA("XDG_DATA_HOME", withoutSeparator(unixHome).c_str()));
    ASSERT_TRUE(SetEnvironmentVariableA("VELLACOR_TRASH_UNUSABLE", "1"));
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    BOOL started =
        CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child);
    SetEnvironmentVariableA("XDG_DATA_HOME", nullptr);
    SetEnvironmentVariableA("VELLACOR_TRASH_UNUSABLE", nullptr);
    ASSERT_TRUE(started);
    WaitForSingleObject(child.hProcess, 120000);
    DWORD code = 1;
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(readFile(trash), "a file where the trash would be");
}

}  // namespace
