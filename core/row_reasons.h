#pragma once
// Why a row reads "no", in the program's own words where no system error says it.

inline constexpr const char* kReasonOutsideRoot = "不在这一边的目录之下";
inline constexpr const char* kReasonWayChanged = "路径上的文件夹已不是对比时的文件夹（或是链接）";
inline constexpr const char* kReasonGone = "已不存在";
inline constexpr const char* kReasonChanged = "对比之后已被改变或替换";
inline constexpr const char* kReasonLinkStays = "链接无法单独删除，链接指向的内容未动";
inline constexpr const char* kReasonNotRemoved = "未能删除";
inline constexpr const char* kReasonNotRecycled = "未能移到回收站";
