#pragma once
// Byte texts in the code page the process runs in (GetACP()). In a double-byte code page a
// double-byte character is stepped over as a whole, so its trail byte (GBK trail bytes include
// 0x5C "\" and 0x2E ".") is never taken for a separator. In UTF-8 no byte of a multi-byte
// character is below 0x80, so the texts are stepped byte by byte.
#include <cstddef>
#include <string>
#include <string_view>

bool isLeadByte(unsigned char byte);

// Byte offset of the last occurrence of the single-byte character ch, or npos.
std::size_t findLastChar(std::string_view text, char ch);

// True when the last character (not merely the last byte) is "\".
bool endsWithBackslash(std::string_view text);

// Leading and trailing ASCII spaces and ideographic spaces (U+3000: A1 A1 in GBK, E3 80 80 in
// UTF-8) removed; tabs and line breaks stay.
std::string trimSpaces(std::string_view text);
