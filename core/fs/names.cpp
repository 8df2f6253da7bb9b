#include "fs/names.h"

#include <windows.h>

#include <vector>

namespace fs {

namespace {

constexpr std::wstring_view kExtendedUnc = L"\\\\?\\UNC\\";

std::wstring currentFolder() {
    DWORD size = GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(size, L'\0');
    folder.resize(GetCurrentDirectoryW(size, folder.data()));
    return folder;
}

// The current folder of a drive, as the system keeps it per drive ("X:" alone asks for it).
std::wstring currentFolderOfDrive(wchar_t drive) {
    wchar_t text[3] = {drive, L':', L'\0'};
    DWORD size = GetFullPathNameW(text, 0, nullptr, nullptr);
    std::wstring folder(size, L'\0');
    folder.resize(GetFullPathNameW(text, size, folder.data(), nullptr));
    return folder;
}

// Splits an absolute path into its root (drive or share, ending with "\", in the extended
// form) and the rest.
bool splitRoot(const std::wstring& path, std::wstring& root, std::wstring& rest) {
    RootPrefix prefix = rootPrefixOf(std::wstring_view(path));
    if (prefix.kind == RootKind::drive) {
        root = std::wstring(kExtendedPrefix) + path.substr(0, prefix.length);
    } else if (prefix.kind == RootKind::share && prefix.named) {
        root = std::wstring(kExtendedUnc) + path.substr(2, prefix.length - 2) + (prefix.closed ? L"" : L"\\");
    } else {
        return false;
    }
    rest = path.substr(prefix.length);
    return true;
}

// The path made absolute the way the system would, but without its clean-up of names:
// relative texts start from the current folder (or the drive's), "\x" from the current root.
std::wstring absoluteForm(const std::wstring& path) {
    switch (rootPrefixOf(std::wstring_view(path)).kind) {
        case RootKind::drive:
        case RootKind::share:
            return path;
        case RootKind::driveRelative:
            return currentFolderOfDrive(path[0]) + L"\\" + path.substr(2);
        case RootKind::currentRoot: {
            std::wstring root, rest;
            if (!splitRoot(currentFolder(), root, rest)) return path;
            return root.substr(kExtendedPrefix.size()) + path.substr(1);
        }
        case RootKind::relative:
            break;
    }
    return currentFolder() + L"\\" + path;
}

// "." dropped, ".." taking the last component off (never the root), empty components dropped.
std::wstring joinedComponents(const std::wstring& rest) {
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = rest.find(L'\\', start);
        if (end == std::wstring::npos) end = rest.size();
        std::wstring part = rest.substr(start, end - start);
        if (part == L"..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != L".") {
            parts.push_back(std::move(part));
        }
        start = end + 1;
    }
    std::wstring joined;
    for (const std::wstring& part : parts) {
        if (!joined.empty()) joined += L'\\';
        joined += part;
    }
    return joined;
}

UINT codePage() { return GetACP(); }

// Under UTF-8 every valid UTF-16 text converts; an unpaired surrogate fails the conversion.
// (WC_NO_BEST_FIT_CHARS and the default-character flag are refused with UTF-8.)
DWORD wideToAnsiFlags() { return codePage() == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS; }

// U+FFFD is what Wine lists for bytes of a Unix name that are not UTF-8: that text names
// another entry or none, so it has no exact text in any code page (936 has no such
// character either).
bool holdsReplacementCharacter(std::wstring_view text) { return text.find(L'\xFFFD') != std::wstring_view::npos; }

// A name (at most 255 units, 3 bytes each at the most) converts in one call.
constexpr std::size_t kShortText = 1024 / 3;

}  // namespace

bool isDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

std::optional<std::wstring> toWide(std::string_view text) {
    if (text.empty()) return std::wstring();
    int length = MultiByteToWideChar(codePage(), MB_ERR_INVALID_CHARS, text.data(), int(text.size()), nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring wide(length, L'\0');
    MultiByteToWideChar(codePage(), MB_ERR_INVALID_CHARS, text.data(), int(text.size()), wide.data(), length);
    return wide;
}

// A text of at most kShortText units converted in one call, into the caller's text (whose
// room is used again). False for a longer text or one that does not convert exactly.
bool nameToAnsi(std::wstring_view text, std::string& ansi) {
    char buffer[kShortText * 3];
    if (text.size() > kShortText || holdsReplacementCharacter(text)) return false;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultFlag = codePage() == CP_UTF8 ? nullptr : &usedDefault;
    int length = text.empty() ? 0
                              : WideCharToMultiByte(codePage(), wideToAnsiFlags(), text.data(), int(text.size()),
                                                    buffer, int(sizeof buffer), nullptr, usedDefaultFlag);
    if ((length <= 0 && !text.empty()) || usedDefault) return false;
    ansi.assign(buffer, std::size_t(length));
    return true;
}

std::optional<std::string> toAnsi(std::wstring_view text) {
    if (text.size() <= kShortText) {
        std::string ansi;
        if (!nameToAnsi(text, ansi)) return std::nullopt;
        return ansi;
    }
    if (holdsReplacementCharacter(text)) return std::nullopt;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultFlag = codePage() == CP_UTF8 ? nullptr : &usedDefault;
    int length = WideCharToMultiByte(codePage(), wideToAnsiFlags(), text.data(), int(text.size()), nullptr, 0, nullptr,
                                     usedDefaultFlag);
    if (length <= 0 || usedDefault) return std::nullopt;
    std::string ansi(length, '\0');
    WideCharToMultiByte(codePage(), wideToAnsiFlags(), text.data(), int(text.size()), ansi.data(), length, nullptr,
                        nullptr);
    return ansi;
}

std::optional<std::wstring> extendedPath(std::string_view path) {
    std::optional<std::wstring> wide = toWide(path);
    if (!wide || wide->empty()) return std::nullopt;
    // Already in the extended form: read it as the plain absolute path it stands for.
    std::optional<std::wstring> plain = plainPathOf(*wide);
    std::wstring text;
    text.swap(plain ? *plain : *wide);
    for (wchar_t& c : text) {
        if (c == L'/') c = L'\\';
    }
    std::wstring root, rest;
    if (!splitRoot(absoluteForm(text), root, rest)) return std::nullopt;
    return root + joinedComponents(rest);
}

std::optional<std::wstring> plainPathOf(std::wstring_view extended) {
    if (extended.starts_with(kExtendedUnc)) return L"\\\\" + std::wstring(extended.substr(kExtendedUnc.size()));
    if (extended.starts_with(kExtendedPrefix)) return std::wstring(extended.substr(kExtendedPrefix.size()));
    return std::nullopt;
}

std::size_t extendedRootLength(std::wstring_view extended) {
    std::optional<std::wstring> plain = plainPathOf(extended);
    if (!plain) return extended.size();
    return extended.size() - plain->size() + rootPrefixOf(std::wstring_view(*plain)).length;
}

std::wstring childPath(const std::wstring& extendedFolder, std::wstring_view name) {
    std::wstring path = extendedFolder;
    if (path.empty() || path.back() != L'\\') path += L'\\';
    return path += name;
}

std::wstring foldedName(std::wstring_view name) {
    std::wstring folded(name);
    if (!folded.empty()) CharUpperBuffW(folded.data(), DWORD(folded.size()));
    return folded;
}

std::wstring nameKey(std::string_view text) { return foldedName(toWide(text).value_or(std::wstring())); }

bool spellableName(std::wstring_view name) {
    constexpr std::wstring_view kReserved = L"\\/:*?\"<>|";
    for (wchar_t c : name) {
        if (c < L' ' || kReserved.find(c) != std::wstring_view::npos) return false;
    }
    return true;
}

}  // namespace fs
