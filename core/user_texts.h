#pragma once
// Every text the program shows, in one place. The source writes each one once, in UTF-8; the
// program hands it on in the code page the process has (GetACP(): UTF-8 where the system
// grants the program's manifest entry, the system's code page elsewhere), converted on first
// use and kept. So a text is in the same code page as the paths it is joined with.
//
// A new text: add a line below, `inline const UserText kName{"…"};`, and use kName wherever a
// std::string or a const char* is wanted (kName.c_str()). A text with a number or a name in
// it takes %1, %2 … and is filled in with fillIn(kName, {…}).
#include <atomic>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>

// A UTF-8 text converted to the active code page exactly (a character it lacks becomes the
// code page's default character). Program texts all exist in code page 936 and in UTF-8.
std::string inActiveCodePage(std::string_view utf8);

class UserText {
public:
    constexpr explicit UserText(const char* utf8) : utf8_(utf8) {}
    UserText(const UserText&) = delete;
    UserText& operator=(const UserText&) = delete;

    // The text in the active code page.
    const std::string& str() const;
    operator const std::string&() const { return str(); }
    const char* c_str() const { return str().c_str(); }
    std::string_view utf8() const { return utf8_; }

    friend bool operator==(const std::string& a, const UserText& b) { return a == b.str(); }
    friend std::ostream& operator<<(std::ostream& out, const UserText& text) { return out << text.str(); }

private:
    const char* utf8_;
    mutable std::atomic<const std::string*> shown_{nullptr};
};

// The text with %1, %2 … replaced by the arguments (already in the active code page).
std::string fillIn(const UserText& text, std::initializer_list<std::string_view> arguments);

// The main window.
inline const UserText kInitialCaption{"简易Vellacor           ---Harrowfen by:b905"};
inline const UserText kPlainCaption{"Vellacor"};  // after every pass
inline const UserText kCompareCaption{"Vellacor        文件对比中."};
inline const UserText kCopyCaption{"Vellacor        同步右边中."};
inline const UserText kMessageTitle{"信息："};

// Controls, as they read when the window opens.
inline const UserText kDeleteLeftButton{"删除左边不同"};
inline const UserText kDigestCheck{"md5读取"};
inline const UserText kCompareButton{"普通对比"};
inline const UserText kClearButton{"清空"};
inline const UserText kCopyButton{"同步到右边"};
inline const UserText kDeleteRightButton{"删除右边不同"};
inline const UserText kLeftRootDefault{"D:\\Lumbrix源码项"};
inline const UserText kRightRootDefault{"F:\\Lumbrix源码项"};
inline const UserText kOpenButton{"打开"};
inline const UserText kCountLabelDefault{"标签"};
inline const UserText kNameColumn{"文件名"};
inline const UserText kResultColumn{"结果"};
inline const UserText kCheckAllItem{"全  选"};
inline const UserText kSeparatorItem{"-------"};
inline const UserText kInvertItem{"反  选"};

// A side's label once its tree is scanned: 一共1234个文件.
inline const UserText kFileCount{"一共%1个文件"};

// Closing messages.
inline const UserText kCompareDone{"完成！"};
inline const UserText kNothingToCopy{"没有可以同步的！"};
inline const UserText kLeftFolderMissing{"左边目录不存在！"};
inline const UserText kLeftOut{"另有%1项的名称含有Windows不允许的字符或无法表示，未作比较（文件夹连同其中的内容）。"};
inline const UserText kRightFolderMissing{"右边目录不存在，同步时将新建。"};
inline const UserText kRightFolderUnmakeable{"右边目录不存在，也无法新建。"};
inline const UserText kUnreadableFolders{"%1个文件夹无法读取，其中的内容未作比较。"};
inline const UserText kLinksIntoOther{
    "%1个文件夹链接通向另一边也能到达的文件夹，链接之后未作比较；该文件夹中的内容不会被删除或覆盖。"};
inline const UserText kRootsOverlap{"左右两边的目录不能相同，也不能一个在另一个里面！"};
inline const UserText kCopyDone{"同步右复制完成！"};
inline const UserText kDeleteLeftDone{"删除左边完成！"};
inline const UserText kDeleteRightDone{"删除右边完成！"};
inline const UserText kWorkerFailed{"无法启动后台线程！"};

// A row's result.
inline const UserText kResultOk{"ok"};
inline const UserText kResultNo{"no"};

// The line a copy's or a delete's closing message gains when some rows read "no".
inline const UserText kFailedRows{"其中%1行为 no，鼠标停在该行上可看原因。"};
// Below it, the first few of those rows, one a line: the row's path and why; then a mark
// when there are more.
inline const UserText kFailedRowReason{"%1：%2"};
inline const UserText kMoreFailedRows{"……"};

// The line a delete's closing message gains when entries meant for the Recycle Bin went off
// the disk instead.
inline const UserText kDeletedForGood{"其中%1项已永久删除，不在回收站中。"};

// Why a row reads "no" (shown as the row's tip); %1 a path, %2 the system's words.
inline const UserText kSystemError{"系统错误 %1"};
inline const UserText kReasonGone{"比较之后，该条目已不在原处。"};
inline const UserText kReasonBecameFolder{"比较之后，该文件已变成文件夹。"};
inline const UserText kReasonBecameFile{"比较之后，该文件夹已变成文件。"};
inline const UserText kReasonChanged{"比较之后，该条目已被改变或替换，不删除。"};
inline const UserText kReasonDeleteOutsideRoot{"该行不在所在一侧的根文件夹之下，不删除。"};
inline const UserText kReasonWayChanged{"路径上的文件夹已不是比较时的文件夹，或是一个链接，不删除。"};
inline const UserText kReasonLinkStays{"链接无法单独删除；链接指向的内容未动。"};
inline const UserText kReasonFileLinkStays{"这是一个指向别处文件的链接，系统无法只删除链接本身；它指向的文件未动。"};
inline const UserText kReasonHoldsFileLink{
    "文件夹中有指向别处文件的链接，系统无法只删除链接本身：链接和它所在的文件夹保留，链接指向的文件未动。"};
inline const UserText kReasonSharedFolder{"另一边经由链接也能到达这个文件夹，其中的内容不删除。"};
inline const UserText kReasonNotRemoved{"无法删除：%1"};
inline const UserText kReasonNotRecycled{"未能移到回收站。"};
inline const UserText kReasonCopyOutsideRoot{"该行或其目标不在所在一侧的根文件夹之下，不复制。"};
inline const UserText kReasonEntryUnreadable{"无法读取该条目：%1"};
inline const UserText kReasonCopyStopped{"复制已中止。"};
inline const UserText kReasonCopyFailed{"复制失败：%1"};
inline const UserText kReasonSourceUnreadable{"无法读取源文件：%1"};
inline const UserText kReasonTemporaryNotMade{"无法在目标文件夹中建立文件：%1"};
inline const UserText kReasonNotPlaced{"无法把复制好的文件放到目标位置：%1"};
inline const UserText kReasonEntryArrived{"目标位置上已有一个条目（比较之后才出现），未替换它。"};
inline const UserText kReasonTargetIsFolder{"目标位置上是一个文件夹。"};
inline const UserText kReasonTargetReadOnly{"目标文件是只读的，未替换它。"};
inline const UserText kReasonTargetIsSource{"目标就是源文件本身。"};
inline const UserText kReasonSpellingHeld{"该名称已被另一种大小写拼法的条目占用：%1"};
inline const UserText kReasonSharedTarget{"目标文件夹另一边经由链接也能到达，不写入：%1"};
inline const UserText kReasonThroughLink{"目标位于一个文件夹链接之后，不经由链接写入：%1"};
inline const UserText kReasonFileWhereFolder{"文件夹的位置上已有一个同名文件：%1"};
inline const UserText kReasonFolderNotMade{"无法建立文件夹 %1：%2"};
inline const UserText kReasonDriveMissing{"目标所在的驱动器或共享不存在：%1"};
inline const UserText kReasonNotRespelled{"无法把 %1 改为左边的拼法：%2"};
