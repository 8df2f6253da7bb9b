#include "md5.h"

#include <cstring>

namespace {

template <int n>
inline std::uint32_t rotateLeft(std::uint32_t x) {
    return (x << n) | (x >> (32 - n));
}

// The four round steps. Each adds the message word and the sine constant first: they do not
// wait for the previous step, so the processor overlaps them with its chain.
template <int shift>
inline void stepF(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t word,
                  std::uint32_t sine) {
    a += word + sine;
    a += d ^ (b & (c ^ d));
    a = rotateLeft<shift>(a) + b;
}

template <int shift>
inline void stepG(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t word,
                  std::uint32_t sine) {
    // (b & d) | (c & ~d): the two halves share no bit, so they can be added one at a time.
    a += word + sine;
    a += c & ~d;
    a += b & d;
    a = rotateLeft<shift>(a) + b;
}

template <int shift>
inline void stepH(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t word,
                  std::uint32_t sine) {
    a += word + sine;
    a += b ^ c ^ d;
    a = rotateLeft<shift>(a) + b;
}

template <int shift>
inline void stepI(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t word,
                  std::uint32_t sine) {
    a += word + sine;
    a += c ^ (b | ~d);
    a = rotateLeft<shift>(a) + b;
}

inline std::uint32_t readLittleEndian(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

void compressAndClear(Md5Context& context) {
    md5Transform(context.state, context.block);
    context.fill = 0;
    std::memset(context.block, 0, sizeof context.block);
}

}  // namespace

// The 64 steps written out: constant shifts, sines and word numbers, no branch per step.
void md5Transform(std::uint32_t state[4], const unsigned char block[64]) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = readLittleEndian(block + 4 * i);

    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

    stepF<7>(a, b, c, d, x[0], 0xd76aa478);
    stepF<12>(d, a, b, c, x[1], 0xe8c7b756);
    stepF<17>(c, d, a, b, x[2], 0x242070db);
    stepF<22>(b, c, d, a, x[3], 0xc1bdceee);
    stepF<7>(a, b, c, d, x[4], 0xf57c0faf);
    stepF<12>(d, a, b, c, x[5], 0x4787c62a);
    stepF<17>(c, d, a, b, x[6], 0xa8304613);
    stepF<22>(b, c, d, a, x[7], 0xfd469501);
    stepF<7>(a, b, c, d, x[8], 0x698098d8);
    stepF<12>(d, a, b, c, x[9], 0x8b44f7af);
    stepF<17>(c, d, a, b, x[10], 0xffff5bb1);
    stepF<22>(b, c, d, a, x[11], 0x895cd7be);
    stepF<7>(a, b, c, d, x[12], 0x6b901122);
    stepF<12>(d, a, b, c, x[13], 0xfd987193);
    stepF<17>(c, d, a, b, x[14], 0xa679438e);
    stepF<22>(b, c, d, a, x[15], 0x49b40821);

    stepG<5>(a, b, c, d, x[1], 0xf61e2562);
    stepG<9>(d, a, b, c, x[6], 0xc040b340);
    stepG<14>(c, d, a, b, x[11], 0x265e5a51);
    stepG<20>(b, c, d, a, x[0], 0xe9b6c7aa);
    stepG<5>(a, b, c, d, x[5], 0xd62f105d);
    stepG<9>(d, a, b, c, x[10], 0x02441453);
    stepG<14>(c, d, a, b, x[15], 0xd8a1e681);
    stepG<20>(b, c, d, a, x[4], 0xe7d3fbc8);
    stepG<5>(a, b, c, d, x[9], 0x21e1cde6);
    stepG<9>(d, a, b, c, x[14], 0xc33707d6);
    stepG<14>(c, d, a, b, x[3], 0xf4d50d87);
    stepG<20>(b, c, d, a, x[8], 0x455a14ed);
    stepG<5>(a, b, c, d, x[13], 0xa9e3e905);
    stepG<9>(d, a, b, c, x[2], 0xfcefa3f8);
    stepG<14>(c, d, a, b, x[7], 0x676f02d9);
    stepG<20>(b, c, d, a, x[12], 0x8d2a4c8a);

    stepH<4>(a, b, c, d, x[5], 0xfffa3942);
    stepH<11>(d, a, b, c, x[8], 0x8771f681);
    stepH<16>(c, d, a, b, x[11], 0x6d9d6122);
    stepH<23>(b, c, d, a, x[14], 0xfde5380c);
    stepH<4>(a, b, c, d, x[1], 0xa4beea44);
    stepH<11>(d, a, b, c, x[4], 0x4bdecfa9);
    stepH<16>(c, d, a, b, x[7], 0xf6bb4b60);
    stepH<23>(b, c, d, a, x[10], 0xbebfbc70);
    stepH<4>(a, b, c, d, x[13], 0x289b7ec6);
    stepH<11>(d, a, b, c, x[0], 0xeaa127fa);
    stepH<16>(c, d, a, b, x[3], 0xd4ef3085);
    stepH<23>(b, c, d, a, x[6], 0x04881d05);
    stepH<4>(a, b, c, d, x[9], 0xd9d4d039);
    stepH<11>(d, a, b, c, x[12], 0xe6db99e5);
    stepH<16>(c, d, a, b, x[15], 0x1fa27cf8);
    stepH<23>(b, c, d, a, x[2], 0xc4ac5665);

    stepI<6>(a, b, c, d, x[0], 0xf4292244);
    stepI<10>(d, a, b, c, x[7], 0x432aff97);
    stepI<15>(c, d, a, b, x[14], 0xab9423a7);
    stepI<21>(b, c, d, a, x[5], 0xfc93a039);
    stepI<6>(a, b, c, d, x[12], 0x655b59c3);
    stepI<10>(d, a, b, c, x[3], 0x8f0ccc92);
    stepI<15>(c, d, a, b, x[10], 0xffeff47d);
    stepI<21>(b, c, d, a, x[1], 0x85845dd1);
    stepI<6>(a, b, c, d, x[8], 0x6fa87e4f);
    stepI<10>(d, a, b, c, x[15], 0xfe2ce6e0);
    stepI<15>(c, d, a, b, x[6], 0xa3014314);
    stepI<21>(b, c, d, a, x[13], 0x4e0811a1);
    stepI<6>(a, b, c, d, x[4], 0xf7537e82);
    stepI<10>(d, a, b, c, x[11], 0xbd3af235);
    stepI<15>(c, d, a, b, x[2], 0x2ad7d2bb);
    stepI<21>(b, c, d, a, x[9], 0xeb86d391);

    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void md5Update(Md5Context& context, const void* data, std::size_t length) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    context.count += length;
    while (length != 0) {
        std::size_t room = 64 - context.fill;
        if (room > length) {
            std::memcpy(context.block + context.fill, bytes, length);
            context.fill += static_cast<std::uint32_t>(length);
            return;
        }
        if (context.fill == 0) {
            // Whole blocks straight from the input, without the copy.
            md5Transform(context.state, bytes);
        } else {
            std::memcpy(context.block + context.fill, bytes, room);
            compressAndClear(context);
        }
        bytes += room;
        length -= room;
    }
}

void md5Final(Md5Context& context) {
    context.block[context.fill] = 0x80;
    if (context.fill >= 56) compressAndClear(context);
    std::uint64_t bits = context.count * 8;
    for (int i = 0; i < 8; ++i) context.block[56 + i] = static_cast<unsigned char>(bits >> (8 * i));
    md5Transform(context.state, context.block);
}

std::string toHexText(const unsigned char* bytes, std::size_t length) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(length * 2);
    for (std::size_t i = 0; i < length; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

std::string md5Text(const Md5Context& context) {
    unsigned char digest[16];
    for (int w = 0; w < 4; ++w)
        for (int i = 0; i < 4; ++i) digest[4 * w + i] = static_cast<unsigned char>(context.state[w] >> (8 * i));
    return toHexText(digest, sizeof digest);
}
