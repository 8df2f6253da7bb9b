#include "ansi_text.h"

#include <windows.h>

#include <array>

namespace {

const std::array<bool, 256>& leadByteTable() {
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> t{};
        for (int b = 0; b < 256; ++b) t[b] = IsDBCSLeadByte(static_cast<BYTE>(b)) != 0;
        return t;
    }();
    return table;
}

// Width in bytes of the character starting at position i.
std::size_t charWidth(std::string_view text, std::size_t i) {
    return (isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
}

bool isIdeographicSpaceAt(std::string_view text, std::size_t i) {
    return i + 1 < text.size() && static_cast<unsigned char>(text[i]) == 0xA1 &&
           static_cast<unsigned char>(text[i + 1]) == 0xA1;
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
        if (text[begin] == ' ') {
            begin += 1;
        } else if (isIdeographicSpaceAt(text, begin)) {
            begin += 2;
        } else {
            break;
        }
    }
    // Trailing spaces: find where the last non-space character ends, stepping forward so a
    // trail byte A1 is never mistaken for half of a space.
    std::size_t end = begin;
    for (std::size_t i = begin; i < text.size();) {
        std::size_t w = charWidth(text, i);
        bool space = text[i] == ' ' || (w == 2 && isIdeographicSpaceAt(text, i));
        i += w;
        if (!space) end = i;
    }
    return std::string(text.substr(begin, end - begin));
}

