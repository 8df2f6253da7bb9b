#include "fs/recycle_bin.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <winternl.h>

#include <algorithm>
#include <array>
#include <cwctype>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "fs/names.h"
#include "win_handles.h"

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
    ShellApartment()
        : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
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

namespace {

bool underWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

std::wstring environmentText(const wchar_t* name) {
    DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return {};
    std::wstring text(size, L'\0');
    text.resize(GetEnvironmentVariableW(name, text.data(), size));
    return text;
}

// The Windows path of a host path (Wine's own conversion, which knows its drives).
std::optional<std::wstring> hostPathInWindows(const std::wstring& unixPath) {
    using Convert = WCHAR*(CDECL*)(const char*);
    auto convert = reinterpret_cast<Convert>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    if (!convert) return std::nullopt;
    int bytes = WideCharToMultiByte(CP_UTF8, 0, unixPath.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, unixPath.c_str(), -1, utf8.data(), bytes, nullptr, nullptr);
    WCHAR* converted = convert(utf8.c_str());
    if (!converted) return std::nullopt;
    std::wstring path(converted);
    HeapFree(GetProcessHeap(), 0, converted);
    if (path.starts_with(L"\\??\\")) path[1] = L'\\';
    return path;
}

// The desktop's trash, where the shell under Wine puts what it recycles: $XDG_DATA_HOME/Trash,
// or ~/.local/share/Trash (Wine names the home folder in WINEHOMEDIR, as an NT path).
std::optional<std::wstring> wineTrashFolder() {
    std::wstring data = environmentText(L"XDG_DATA_HOME");
    if (!data.empty() && data.front() == L'/') return hostPathInWindows(data + L"/Trash");
    std::wstring home = environmentText(L"WINEHOMEDIR");
    if (home.starts_with(L"\\??\\")) return L"\\\\?\\" + home.substr(4) + L"\\.local\\share\\Trash";
    home = environmentText(L"HOME");
    if (!home.empty() && home.front() == L'/') return hostPathInWindows(home + L"/.local/share/Trash");
    return std::nullopt;
}

bool isFolderAt(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// What tells one host file system from another under Wine, of an open entry. The volume
// serial number follows the drive a path lies under for a disk (not its device: C: and Z:
// over one disk differ) and is 0 for every file system without one (a memory file system, a
// FUSE mount); the size the file system reports (statfs) tells devices apart.
using HostVolume = RecycleBin::Volume;

std::optional<HostVolume> hostVolumeOf(const std::wstring& path) {
    FileHandle entry(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!entry) return std::nullopt;
    struct {
        ULONGLONG volumeSerialNumber;
        BYTE fileId[16];
    } id{};  // FILE_ID_INFO, of Windows 8 and later (and Wine)
    constexpr auto kFileIdInfo = FILE_INFO_BY_HANDLE_CLASS(18);
    if (!GetFileInformationByHandleEx(entry.get(), kFileIdInfo, &id, sizeof id)) return std::nullopt;
    struct {
        LARGE_INTEGER total, callerAvailable, actualAvailable;
        ULONG sectorsPerUnit, bytesPerSector;
    } size{};  // FILE_FS_FULL_SIZE_INFORMATION
    IO_STATUS_BLOCK io{};
    if (NtQueryVolumeInformationFile(entry.get(), &io, &size, sizeof size, FS_INFORMATION_CLASS(7)) < 0) {
        return std::nullopt;
    }
    return HostVolume{id.volumeSerialNumber, size.total.QuadPart, size.sectorsPerUnit * size.bytesPerSector};
}

bool sameHostVolume(const HostVolume& a, const HostVolume& b) {
    return (a.serial == 0) == (b.serial == 0) && a.units == b.units && a.unitBytes == b.unitBytes;
}

}  // namespace

RecycleBin::RecycleBin() : wine_(underWine()) {
    if (!wine_) {
        known_ = true;
        return;
    }
    std::optional<std::wstring> trash = wineTrashFolder();
    if (!trash) return;
    // The shell makes the trash on first use; made here, its volume can be told now.
    for (const wchar_t* sub : {L"", L"\\files", L"\\info"}) {
        if (!isFolderAt(*trash + sub)) CreateDirectoryW((*trash + sub).c_str(), nullptr);
    }
    if (!isFolderAt(*trash + L"\\files") || !isFolderAt(*trash + L"\\info")) return;  // no usable trash
    std::optional<HostVolume> volume = hostVolumeOf(*trash + L"\\files");
    // A trash on a file system without a serial number (a memory one): another of the same
    // size could not be told from it.
    if (!volume || volume->serial == 0 || volume->units <= 0) return;
    trashVolume_ = *volume;
    known_ = true;
}

std::optional<std::wstring> RecycleBin::takesWhole(const std::wstring& extended) const {
    if (!known_) return std::nullopt;
    std::optional<std::wstring> plain = shellPathOf(extended);
    if (!plain) return std::nullopt;
    if (wine_) {
        std::optional<HostVolume> volume = hostVolumeOf(extended);
        if (!volume || !sameHostVolume(*volume, *trashVolume_)) return std::nullopt;
        return plain;
    }
    wchar_t volume[MAX_PATH + 1];
    if (!GetVolumePathNameW(plain->c_str(), volume, MAX_PATH + 1)) return std::nullopt;
    if (GetDriveTypeW(volume) != DRIVE_FIXED) return std::nullopt;
    return plain;
}

namespace {

template <class T>
struct ComRelease {
    void operator()(T* object) const { object->Release(); }
};
template <class T>
using ComPtr = std::unique_ptr<T, ComRelease<T>>;

struct IdListFree {
    void operator()(ITEMIDLIST* list) const { CoTaskMemFree(list); }
};
using IdList = std::unique_ptr<ITEMIDLIST, IdListFree>;

std::wstring folded(std::wstring text) {
    CharUpperBuffW(text.data(), DWORD(text.size()));
    return text;
}

std::wstring textOf(STRRET& text, const ITEMIDLIST* item) {
    wchar_t buffer[MAX_PATH * 4];
    if (FAILED(StrRetToBufW(&text, item, buffer, DWORD(std::size(buffer))))) return {};
    return buffer;
}

// The bin's items by their name (folded), each with its original place: folder and name.
using BinItems = std::unordered_map<std::wstring, std::vector<std::wstring>>;

BinItems binItems() {
    BinItems items;
    ITEMIDLIST* raw = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_BITBUCKET, &raw))) return items;
    IdList binList(raw);
    IShellFolder* desktopRaw = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktopRaw))) return items;
    ComPtr<IShellFolder> desktop(desktopRaw);
    IShellFolder2* binRaw = nullptr;
    if (FAILED(desktop->BindToObject(binList.get(), nullptr, IID_IShellFolder2, reinterpret_cast<void**>(&binRaw)))) {
        return items;
    }
    ComPtr<IShellFolder2> bin(binRaw);
    IEnumIDList* listRaw = nullptr;
    if (bin->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, &listRaw) != S_OK ||
        !listRaw) {
        return items;
    }
    ComPtr<IEnumIDList> list(listRaw);
    ITEMIDLIST* itemRaw = nullptr;
    ULONG got = 0;
    while (list->Next(1, &itemRaw, &got) == S_OK && got == 1) {
        IdList item(itemRaw);
        // The item's own name: the find data the shell keeps for it (its display name may
        // hide the extension on Windows).
        std::wstring name;
        WIN32_FIND_DATAW data{};
        if (SUCCEEDED(SHGetDataFromIDListW(bin.get(), item.get(), SHGDFIL_FINDDATA, &data, sizeof data))) {
            name = data.cFileName;
        }
        STRRET text{};
        if (name.empty() && SUCCEEDED(bin->GetDisplayNameOf(item.get(), SHGDN_INFOLDER | SHGDN_FORPARSING, &text))) {
            name = textOf(text, item.get());
        }
        SHELLDETAILS place{};  // column 1: the original location
        if (name.empty() || FAILED(bin->GetDetailsOf(item.get(), 1, &place))) continue;
        std::wstring folder = textOf(place.str, item.get());
        if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
        items[folded(name)].push_back(folded(folder + name));
    }
    return items;
}

// How many items of the bin came from the path. The bin may spell the original place's
// drive another way (under Wine, a drive's host folder through Z:): the rest must agree.
std::size_t itemsFrom(const BinItems& items, const std::wstring& path) {
    std::size_t slash = path.find_last_of(L'\\');
    std::wstring name = folded(path.substr(slash + 1));
    auto found = items.find(name);
    if (found == items.end()) return 0;
    RootPrefix root = rootPrefixOf(std::wstring_view(path));
    std::wstring below = folded(path.substr(root.length));
    if (below.empty() || below.front() != L'\\') below.insert(below.begin(), L'\\');
    std::size_t count = 0;
    for (const std::wstring& place : found->second) {
        if (place.ends_with(below)) ++count;
    }
    return count;
}

}  // namespace

std::vector<BinOutcome> moveToRecycleBin(const std::vector<std::wstring>& shellPaths) {
    std::vector<BinOutcome> outcomes;
    if (shellPaths.empty()) return outcomes;
    std::wstring list;  // each path ends with a null, the list with one more
    for (const std::wstring& path : shellPaths) list.append(path).push_back(L'\0');
    list.push_back(L'\0');
    ShellApartment apartment;
    BinItems before = binItems();
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = list.c_str();
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    SHFileOperationW(&operation);
    BinItems after = binItems();
    outcomes.reserve(shellPaths.size());
    for (const std::wstring& path : shellPaths) {
        // Plain paths the shell reads exactly (shellPathOf): read the same way here.
        if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES || GetLastError() == ERROR_ACCESS_DENIED) {
            outcomes.push_back(BinOutcome::stayed);
        } else if (itemsFrom(after, path) > itemsFrom(before, path)) {
            outcomes.push_back(BinOutcome::recycled);
        } else {
            outcomes.push_back(BinOutcome::deleted);
        }
    }
    return outcomes;
}

}  // namespace fs
