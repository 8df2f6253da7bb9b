// The digest checked against the RFC 1321 suite and against the Windows CryptoAPI's MD5.
#include <windows.h>
#include <wincrypt.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "file_digest.h"
#include "md5.h"
#include "temp_tree.h"

namespace {

// The digest text of bytes given at once, as a file's blocks are.
std::string md5Hex(std::string_view bytes) {
    // Feeds all bytes in a single update, then finalizes, so the result is the digest of the whole
    // input.
    Md5Context context;
    md5Update(context, bytes.data(), bytes.size());
    md5Final(context);
    return md5Text(context);
}

// Reference digest from the CryptoAPI, as uppercase hex with two digits per byte, the same form
// md5Text is compared against; any failed step leaves the text empty.
std::string cryptoApiMd5(const std::string& bytes) {
    HCRYPTPROV provider = 0;
    HCRYPTHASH hash = 0;
    std::string text;
    // CRYPT_VERIFYCONTEXT needs no key container; the && chain stops at the first failing call.
    if (CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT) &&
        CryptCreateHash(provider, CALG_MD5, 0, 0, &hash) &&
        CryptHashData(hash, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), 0)) {
        BYTE digest[16];
        DWORD length = sizeof digest;
        if (CryptGetHashParam(hash, HP_HASHVAL, digest, &length, 0)) {
            // Two hex digits plus the terminator that wsprintfA writes.
            char hex[3];
            for (BYTE b : digest) {
                wsprintfA(hex, "%02X", b);
                text += hex;
            }
        }
    }
    // Both handles start at 0, so only what was actually acquired is released, even after a
    // partial failure.
    if (hash) CryptDestroyHash(hash);
    if (provider) CryptReleaseContext(provider, 0);
    return text;
}

// Deterministic bytes from a linear congruential state; each byte is bits 16 to 23 of the new
// state. For seed 1, x becomes 1103527590, x >> 16 is 16838 (0x41C6), and the byte is 0xC6.
std::string patterned(std::size_t length, unsigned seed = 1) {
    std::string bytes(length, '\0');
    unsigned x = seed;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    return bytes;
}

TEST(Md5, Rfc1321Suite) {
    struct Case {
        const char* input;
        const char* digest;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const Case& c : cases) EXPECT_EQ(md5Hex(c.input), c.digest) << '"' << c.input << '"';
}

TEST(Md5, EveryLengthAgreesWithCryptoApi) {
    // Lengths 0 to 323 cover every remainder mod 64, including 55 and 56 where padding spills into
    // an extra block, and up to five full blocks plus three bytes.
    for (std::size_t length = 0; length <= 64 * 5 + 3; ++length) {
        std::string bytes = patterned(length, static_cast<unsigned>(length));
        ASSERT_EQ(md5Hex(bytes), cryptoApiMd5(bytes)) << "length " << length;
    }
}

TEST(Md5, PiecewiseUpdatesAcrossBlockBoundaries) {
    const std::string bytes = patterned(1000);
    // Splits near 56, 64 and 128 bytes; with the 7-byte middle piece, a split at 63 or 127 crosses
    // a block boundary inside one update.
    for (std::size_t first : {55u, 56u, 63u, 64u, 65u, 127u, 128u}) {
        Md5Context context;
        md5Update(context, bytes.data(), first);
        md5Update(context, bytes.data() + first, 7);
        md5Update(context, bytes.data() + first + 7, bytes.size() - first - 7);
        md5Final(context);
        EXPECT_EQ(md5Text(context), cryptoApiMd5(bytes)) << "split at " << first;
    }
}

TEST(Md5, HexTextIsUpperCaseTwoDigitsPerByte) {
    const unsigned char bytes[] = {0x00, 0x0F, 0xA5, 0xFF};
    EXPECT_EQ(toHexText(bytes, 4), "000FA5FF");
    EXPECT_EQ(toHexText(bytes, 0), "");
}

TEST(FileDigest, SeveralMebibyteFileStreamsToTheWholeContentDigest) {
    TempTree tree;
    // 5 MiB is a multiple of 64, so the extra 77 bytes leave a final partial block of 13.
    const std::string content = patterned(5 * 1024 * 1024 + 77, 42);
    std::string path = tree.file("big.bin", content);
    EXPECT_EQ(digestFile(path), cryptoApiMd5(content));
    EXPECT_EQ(digestFile(tree.file("empty.bin", "")), "D41D8CD98F00B204E9800998ECF8427E");
}

TEST(FileDigest, UnreadableFileHasNoDigest) {
    TempTree tree;
    EXPECT_EQ(digestFile(tree.path("missing.bin")), std::nullopt);

    std::string busy = tree.file("busy.bin", "being written");
    // While this writer holds the file with read-only sharing, the test expects no digest; once it
    // is closed, it expects one.
    HANDLE writer = CreateFileA(busy.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(digestFile(busy), std::nullopt);
    CloseHandle(writer);
    EXPECT_TRUE(digestFile(busy).has_value());
}

}  // namespace
