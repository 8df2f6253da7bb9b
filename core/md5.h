#pragma once
// MD5 (RFC 1321), written out as 32 upper-case hexadecimal digits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct Md5Context {
    std::uint32_t state[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
    std::uint64_t count = 0;  // bytes absorbed; 64 bits so inputs past 4 GiB digest correctly
    std::uint32_t fill = 0;   // bytes waiting in block, 0..63
    unsigned char block[64] = {};
};

void md5Transform(std::uint32_t state[4], const unsigned char block[64]);
void md5Update(Md5Context& context, const void* data, std::size_t length);
void md5Final(Md5Context& context);
std::string toHexText(const unsigned char* bytes, std::size_t length);

// The digest text of a context after md5Final.
std::string md5Text(const Md5Context& context);
