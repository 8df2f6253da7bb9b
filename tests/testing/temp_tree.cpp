/*
 * Builds and removes throwaway folders under the temp path and gives tests small file helpers.
 * Paths in the ANSI code page are walked a byte at a time, with double-byte trail bytes stepped
 * over so they are never taken for a backslash. Wide helpers take "\\?\" paths to reach names and
 * depths the ANSI calls cannot. Under Wine, runHostCommand runs /bin/sh and reads the exit code
 * from a marker file, and unixPathOf gives the host path; outside Wine both give nothing, and the
 * helpers that need them return -1, empty or false.
 */
#include "temp_tree.h"

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "ansi_text.h"
#include "paths.h"

namespace {

// Every backslash position from index 3 on ends a prefix to create, plus the whole path. For
// "C:\T\x\" this creates "C:\T", "C:\T\x" and again "C:\T\x\", which already exists and fails
// harmlessly.
void makeFolders(const std::string& path) {
    // Create each parent in turn; existing ones are fine.
    for (std::size_t i = 3; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '\\') {
            std::string prefix = path.substr(0, i);
            if (!prefix.empty() && prefix.back() != ':') CreateDirectoryA(prefix.c_str(), nullptr);
        }
        // Step over double-byte characters so their trail byte is not taken for "\".
        if (i < path.size() && IsDBCSLeadByte(static_cast<BYTE>(path[i]))) ++i;
    }
}

// Everything before the last real backslash, or empty when there is none; a trail byte 5C after a
// lead byte does not count.
std::string parentOf(const std::string& path) {
    std::size_t cut = std::string::npos;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '\\')
            cut = i;
        else if (IsDBCSLeadByte(static_cast<BYTE>(path[i])))
            ++i;
    }
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

}  // namespace

TempTree::TempTree() {
    static std::atomic<int> counter{0};
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    // Process id, tick count and a per-process counter keep the names of trees made in parallel or
    // in quick succession apart.
    root_ = std::string(base) + "vellacor-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(GetTickCount()) + "-" + std::to_string(counter++) + "\\";
    makeFolders(root_);
}

TempTree::~TempTree() {
    removeTree(root_);
    // Names a Windows path cannot spell (made by the host) can only go there.
    std::string unix = unixPathOf(root_);
    // Only when the root still exists after the Win32 removal, and only under Wine, does the host
    // delete the rest.
    if (GetFileAttributesA(root_.c_str()) != INVALID_FILE_ATTRIBUTES && !unix.empty()) {
        runHostCommand("rm -rf '" + unix + "'");
    }
}

std::string TempTree::folder(const std::string& relative) const {
    std::string full = withTrailingBackslash(root_ + relative);
    makeFolders(full);
    return full;
}

std::string TempTree::file(const std::string& relative, const std::string& content) const {
    std::string full = root_ + relative;
    // The parent is given a trailing backslash so makeFolders creates it too.
    makeFolders(parentOf(full) + "\\");
    writeFile(full, content);
    return full;
}

void writeFile(const std::string& path, const std::string& content) {
    // CREATE_ALWAYS truncates an existing file; a path that cannot be opened throws.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot write " + path);
    DWORD written = 0;
    WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(h);
}

std::string readFile(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // A file that cannot be opened reads as empty, the same as an empty file.
    if (h == INVALID_HANDLE_VALUE) return {};
    std::string content;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) content.append(buffer, got);
    CloseHandle(h);
    return content;
}

void makeSizedFile(const std::string& path, std::int64_t size) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot make " + path);
    LARGE_INTEGER end;
    end.QuadPart = size;
    // Moving the end pointer sets the size without writing any data.
    SetFilePointerEx(h, end, nullptr, FILE_BEGIN);
    SetEndOfFile(h);
    CloseHandle(h);
}

bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void setLastWrite(const std::string& path, std::uint64_t fileTime) {
    HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // The 64-bit value is split into its low and high 32 bits.
    FILETIME ft{static_cast<DWORD>(fileTime), static_cast<DWORD>(fileTime >> 32)};
    SetFileTime(h, nullptr, nullptr, &ft);
    CloseHandle(h);
}

std::uint64_t lastWrite(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    // A path that cannot be read gives 0.
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (std::uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

void setReadOnly(const std::string& path, bool readOnly) {
    DWORD a = GetFileAttributesA(path.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return;
    // Only the read-only bit changes; the other attributes stay as they were.
    SetFileAttributesA(path.c_str(), readOnly ? (a | FILE_ATTRIBUTE_READONLY) : (a & ~FILE_ATTRIBUTE_READONLY));
}

void removeTreeAt(const std::wstring& path) {
    DWORD a = GetFileAttributesW(path.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return;
    // A link is removed itself and never followed, so a loop or a link out of the tree is safe to
    // meet here.
    if (a & FILE_ATTRIBUTE_REPARSE_POINT) {
        // A link goes, never what it points to. Wine cannot remove a Unix symlink through
        // Win32, so the host removes it there.
        if (!RemoveDirectoryW(path.c_str()) && !DeleteFileW(path.c_str())) {
            std::string unix = unixPathOf(path);
            if (!unix.empty()) runHostCommand("rm -f '" + unix + "'");
        }
        return;
    }
    // Cleared first so a read-only file or folder can be deleted.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!(a & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileW(path.c_str());
        return;
    }
    // Children go first, depth first, so the folder is empty by the time it is removed.
    for (const std::wstring& name : entriesAt(path)) removeTreeAt(path + L"\\" + name);
    RemoveDirectoryW(path.c_str());
}

namespace {

std::wstring widen(const std::string& text) {
    // The first call measures the wide length, the second fills a buffer of that size.
    int n = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(n, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), wide.data(), n);
    return wide;
}

}  // namespace

void removeTree(const std::string& path) {
    std::wstring folder = extendedOf(path);
    if (folder.back() == L'\\') folder.pop_back();
    // A path that gives no attributes may still be a link whose target is gone; the host removes
    // the link itself.
    if (GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) {
        // A link whose target is gone still has to go.
        std::string unix = unixPathOf(path);
        if (!unix.empty())
            runHostCommand("rm -f '" + (unix.back() == '/' ? unix.substr(0, unix.size() - 1) : unix) + "'");
        return;
    }
    removeTreeAt(folder);
}

std::wstring extendedOf(const std::string& path) { return L"\\\\?\\" + widen(path); }

std::wstring extendedOf(const std::string& path, const std::wstring& wideTail) { return extendedOf(path) + wideTail; }

void makeFolderAt(const std::wstring& extended) {
    // Each parent in turn, after the \\?\X:\ part; existing ones are fine.
    for (std::size_t i = 7; i <= extended.size(); ++i) {
        if (i == extended.size() || extended[i] == L'\\') CreateDirectoryW(extended.substr(0, i).c_str(), nullptr);
    }
}

void writeFileAt(const std::wstring& extended, const std::string& content) {
    // The file's parent folders are made before it is created.
    makeFolderAt(extended.substr(0, extended.rfind(L'\\')));
    HANDLE h = CreateFileW(extended.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot write a file by its wide name");
    DWORD written = 0;
    WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(h);
}

bool existsAt(const std::wstring& extended) { return GetFileAttributesW(extended.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::vector<std::wstring> entriesAt(const std::wstring& extendedFolder) {
    std::wstring folder = extendedFolder;
    if (folder.back() == L'\\') folder.pop_back();
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        // "." and ".." are left out so callers never recurse into the folder itself or its parent.
        if (std::wcscmp(data.cFileName, L".") && std::wcscmp(data.cFileName, L"..")) names.push_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    // Sorted so the order does not depend on how the file system enumerates.
    std::sort(names.begin(), names.end());
    return names;
}

int runHostCommand(const std::string& commandLine) {
    // Wine reports a Unix child as ended before it has run, so the command leaves its exit
    // code in a marker file that is polled for.
    static std::atomic<int> counter{0};
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    std::string marker =
        std::string(base) + "vellacor-host-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++);
    std::string unixMarker = unixPathOf(marker);
    // The command sits inside double quotes, so callers quote their own paths with single quotes.
    std::string line = "/bin/sh -c \"" + commandLine;
    if (!unixMarker.empty()) line += "; echo $? > '" + unixMarker + "'";
    line += "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    // Outside Wine the process exit code is used directly.
    if (unixMarker.empty()) return static_cast<int>(code);
    std::string text;
    // Polls up to 500 times, 10 ms apart, about five seconds, until a full line has been written;
    // no line in time gives -1.
    for (int i = 0; i < 500 && (text = readFile(marker)).find('\n') == std::string::npos; ++i) Sleep(10);
    DeleteFileA(marker.c_str());
    return text.empty() ? -1 : std::atoi(text.c_str());
}

int runHostScriptIn(const std::string& folder, const std::string& script) {
    static std::atomic<int> counter{0};
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    std::string file = std::string(base) + "vellacor-script-" + std::to_string(GetCurrentProcessId()) + "-" +
                       std::to_string(counter++) + ".sh";
    std::string unixFile = unixPathOf(file), unixFolder = unixPathOf(folder);
    if (unixFile.empty() || unixFolder.empty()) return -1;
    // A failed cd exits with 99 so the script never runs in the wrong folder.
    writeFile(file, "cd '" + unixFolder + "' || exit 99\n" + script + "\n");
    int code = runHostCommand("sh '" + unixFile + "'");
    DeleteFileA(file.c_str());
    return code;
}

bool makeFolderLink(const std::string& target, const std::string& linkPath) {
    std::string unixTarget = unixPathOf(target), unixLink = unixPathOf(linkPath);
    // Under Wine a host symlink is made; otherwise a Windows directory symlink.
    if (!unixTarget.empty() && !unixLink.empty()) {
        runHostCommand("ln -s '" + unixTarget + "' '" + unixLink + "'");
    } else {
        CreateSymbolicLinkA(linkPath.c_str(), target.c_str(),
                            SYMBOLIC_LINK_FLAG_DIRECTORY | 0x2 /* ALLOW_UNPRIVILEGED_CREATE */);
    }
    DWORD a = GetFileAttributesA(linkPath.c_str());
    // Success is judged by the result on disk, not by either call: the path must be a folder that
    // is a reparse point.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT) && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string unixPathOf(const std::wstring& path) {
    using ToUnix = char*(CDECL*)(LPCWSTR);
    // Looked up once; on Windows the export is absent and every call returns empty.
    static const ToUnix toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix) return {};
    char* unix = toUnix(path.c_str());
    if (!unix) return {};
    std::string result = unix;
    // The string from the export is released with HeapFree on the process heap once copied.
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

std::string unixPathOf(const std::string& path) { return unixPathOf(widen(path)); }

std::string hostFolderNearPathLimit(const TempTree& tree, const std::string& commandInIt) {
    std::string unixTree = unixPathOf(tree.root());
    if (unixTree.empty()) return {};
    // Relative steps: no path the host is given comes near the limit itself.
    std::string script = "cd '" + unixTree + "' && mkdir deep && cd deep";
    std::string folder = tree.path("deep\\");
    constexpr std::size_t kEnd = 3950;
    // The 5 counts "deep" and its slash. With a 40-byte root the loop adds nineteen 200-byte
    // names, reaching 3864, then one of 86, ending at 3951.
    std::size_t length = unixTree.size() + 5;
    while (length < kEnd) {
        std::string name(std::min<std::size_t>(200, kEnd - length), 'd');
        script += " && mkdir " + name + " && cd " + name;
        folder += name + "\\";
        length += name.size() + 1;
    }
    // commandInIt runs in the deepest folder; an empty result means not under Wine or a failed
    // host command.
    if (runHostCommand(script + " && " + commandInIt) != 0) return {};
    return folder;
}
