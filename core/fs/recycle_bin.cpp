#include "fs/recycle_bin.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <cwctype>
#include <string_view>

#include "fs/names.h"

namespace fs {

namespace {

bool isDeviceName(std::wstring_view name) {
    std::wstring base(name.substr(0, name.find(L'.')));
    while (!base.empty() && base.back() == L' ') base.pop_back();
    std::transform(base.begin(), base.end(), base.begin(), [](wchar_t c) { return wchar_t(std::towupper(c)); });
    static constexpr std::array<std::wstring_view, 4> plain = {L"CON", L"PRN", L"AUX", L"NUL"};
    if (std::find(plain.begin(), plain.end(), base) != plain.end()) return true;
    if (base == L"CONIN$" || base == L"CONOUT$") return true;
    return base.size() == 4 && (base.starts_with(L"COM") || base.starts_with(L"LPT")) && base[3] >= L'1' &&
           base[3] <= L'9';
}

// The shell's file operations want a single-threaded apartment on the calling thread; a pass
// runs on a worker that has none. Undone when the operation is over.
class ShellApartment {
public:
    ShellApartment() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ~ShellApartment() {
        if (initialised_) CoUninitialize();
    }
    ShellApartment(const ShellApartment&) = delete;
    ShellApartment& operator=(const ShellApartment&) = delete;

private:
    bool initialised_;
};

}  // namespace

bool plainPathKeeps(std::wstring_view name) {
    return !name.empty() && name.back() != L'.' && name.back() != L' ' && !isDeviceName(name);
}

std::optional<std::wstring> shellPathOf(const std::wstring& extended) {
    std::optional<std::wstring> plain = plainPathOf(extended);
    if (!plain) return std::nullopt;
    // An extended share root always ends with its "\"; one without names no share.
    RootPrefix root = rootPrefixOf(std::wstring_view(*plain));
    if ((root.kind == RootKind::share && !root.closed) || plain->size() >= MAX_PATH) return std::nullopt;
    for (std::size_t start = root.length; start < plain->size();) {
        std::size_t end = plain->find(L'\\', start);
        if (end == std::wstring::npos) end = plain->size();
        if (!plainPathKeeps(std::wstring_view(*plain).substr(start, end - start))) return std::nullopt;
        start = end + 1;
    }
    return plain;
}

void moveToRecycleBin(const std::vector<std::wstring>& shellPaths) {
    if (shellPaths.empty()) return;
    std::wstring list;  // each path ends with a null, the list with one more
    for (const std::wstring& path : shellPaths) list.append(path).push_back(L'\0');
    list.push_back(L'\0');
    ShellApartment apartment;
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = list.c_str();
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    SHFileOperationW(&operation);
}

}  // namespace fs
