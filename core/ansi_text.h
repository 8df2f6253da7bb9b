#pragma once
// Byte texts in the system's ANSI code page. Double-byte characters are stepped over as a
// whole, so the trail byte of one (GBK trail bytes include 0x5C "\" and 0x2E ".") is never
// taken for a separator.
#include <cstddef>
#include <string>
#include <string_view>

bool isLeadByte(unsigned char byte);

// Byte offset of the last occurrence of the single-byte character ch, or npos.
std::size_t findLastChar(std::string_view text, char ch);

// True when the last character (not merely the last byte) is "\".
bool endsWithBackslash(std::string_view text);

// Leading and trailing ASCII spaces and ideographic spaces (A1 A1) removed; tabs and line
// breaks stay.
std::string trimSpaces(std::string_view text);

