#include "ansi_text.h"

#include <windows.h>

#include <array>
#include <string>

namespace {

// The process keeps its code page for its whole life, so both are worked out once.
const std::array<bool, 256>& leadByteTable() {
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> t{};
        UINT codePage = GetACP();
        if (codePage == CP_UTF8) return t;  // no byte stands for part of a two-byte character
        for (int b = 0; b < 256; ++b) t[b] = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(b)) != 0;
        return t;
    }();
    return table;
}

// U+3000 in the code page; empty where the code page has no such character.
const std::string& ideographicSpace() {
    static const std::string space = [] {
        const wchar_t wide = L'\u3000';
        char bytes[8];
        BOOL usedDefault = FALSE;
        bool utf8 = GetACP() == CP_UTF8;
        int length = WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, &wide, 1, bytes, sizeof bytes,
                                         nullptr, utf8 ? nullptr : &usedDefault);
        return length > 0 && !usedDefault ? std::string(bytes, std::size_t(length)) : std::string();
    }();
    return space;
}

// Width in bytes of the character starting at position i.
std::size_t charWidth(std::string_view text, std::size_t i) {
    return (isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
}

// Bytes of the space (ASCII or ideographic) that starts at the character boundary i; 0 for
// any other character.
std::size_t spaceAt(std::string_view text, std::size_t i) {
    if (text[i] == ' ') return 1;
    const std::string& ideographic = ideographicSpace();
    return !ideographic.empty() && text.substr(i).starts_with(ideographic) ? ideographic.size() : 0;
}

}  // namespace

bool isLeadByte(unsigned char byte) { return leadByteTable()[byte]; }

std::size_t findLastChar(std::string_view text, char ch) {
    std::size_t found = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); i += charWidth(text, i)) {
        if (text[i] == ch) found = i;
    }
    return found;
}

bool endsWithBackslash(std::string_view text) {
    if (text.empty() || text.back() != '\\') return false;
    std::size_t last = 0;
    for (std::size_t i = 0; i < text.size(); i += charWidth(text, i)) last = i;
    return last == text.size() - 1;
}

std::string trimSpaces(std::string_view text) {
    // Leading spaces: walk forward character by character.
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t space = spaceAt(text, begin);
        if (space == 0) break;
        begin += space;
    }
    // Trailing spaces: find where the last non-space character ends, stepping forward so a
    // trail byte A1 is never mistaken for half of a space.
    std::size_t end = begin;
    for (std::size_t i = begin; i < text.size();) {
        std::size_t space = spaceAt(text, i);
        if (space > 0) {
            i += space;
        } else {
            i += charWidth(text, i);
            end = i;
        }
    }
    return std::string(text.substr(begin, end - begin));
}
