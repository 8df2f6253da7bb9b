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
inline const UserText kLeftOut{"另有%1项的名称无法用本机的代码页表示，未作比较。"};
inline const UserText kUnreadableFolders{"%1个文件夹无法读取，其中的内容未作比较。"};
inline const UserText kLinksIntoOther{"%1个文件夹链接通向另一边的目录，未作比较。"};
inline const UserText kRootsOverlap{"左右两边的目录不能相同，也不能一个在另一个里面！"};
inline const UserText kCopyDone{"同步右复制完成！"};
inline const UserText kDeleteLeftDone{"删除左边完成！"};
inline const UserText kDeleteRightDone{"删除右边完成！"};
inline const UserText kWorkerFailed{"无法启动后台线程！"};

// A row's result.
inline const UserText kResultOk{"ok"};
inline const UserText kResultNo{"no"};

// Why a row reads "no", where no system error says it.
inline const UserText kReasonOutsideRoot{"不在这一边的目录之下"};
inline const UserText kReasonWayChanged{"路径上的文件夹已不是对比时的文件夹（或是链接）"};
inline const UserText kReasonGone{"已不存在"};
inline const UserText kReasonChanged{"对比之后已被改变或替换"};
inline const UserText kReasonLinkStays{"链接无法单独删除，链接指向的内容未动"};
inline const UserText kReasonNotRemoved{"未能删除"};
inline const UserText kReasonNotRecycled{"未能移到回收站"};

// A system function the program cannot do without is missing.
inline const UserText kErrorTitle{"错误"};
inline const UserText kFunctionMissing{"无法在 %1 中找到函数 %2，程序将退出。"};
