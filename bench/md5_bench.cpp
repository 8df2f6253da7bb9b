// Times the MD5 digest on one core: a buffer in memory digested over and over, and, when a
// file is named, the digest of that file as the comparison's digest mode reads it.
// Usage: md5_bench [FILE] [--mib TOTAL]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "file_digest.h"
#include "md5.h"

namespace {

constexpr std::size_t kBuffer = 64u << 20;

// Digests TOTAL MiB from a 64 MiB patterned buffer; returns MiB per second.
double memorySpeed(std::size_t totalMiB) {
    std::vector<unsigned char> buffer(kBuffer);
    unsigned x = 1;
    for (unsigned char& byte : buffer) {
        x = x * 1103515245u + 12345u;
        byte = static_cast<unsigned char>(x >> 16);
    }
    Md5Context context;
    md5Update(context, buffer.data(), buffer.size());  // pages touched before the clock starts
    std::size_t rounds = totalMiB / (kBuffer >> 20);
    if (rounds == 0) rounds = 1;
    double start = nowSeconds();
    for (std::size_t i = 0; i < rounds; ++i) md5Update(context, buffer.data(), buffer.size());
    md5Final(context);
    double took = nowSeconds() - start;
    return double(rounds * (kBuffer >> 20)) / took;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t totalMiB = 512;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--mib") && i + 1 < argc) {
            totalMiB = std::strtoul(argv[++i], nullptr, 10);
        } else {
            file = argv[i];
        }
    }
    if (file) {
        double start = nowSeconds();
        std::optional<std::string> digest = digestFile(file);
        double took = nowSeconds() - start;
        if (!digest) {
            std::fprintf(stderr, "cannot read %s\n", file);
            return 1;
        }
        std::printf("file=%.3f s md5=%s\n", took, digest->c_str());
        return 0;
    }
    std::printf("md5=%.1f MiB/s\n", memorySpeed(totalMiB));
    return 0;
}
