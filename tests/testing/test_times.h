#pragma once
// File times the tests set: a fixed moment and the units around it, in FILETIME ticks.
#include <cstdint>

inline constexpr std::uint64_t kTime = 132223104000000000ULL;  // 2020-01-01 00:00 UTC
inline constexpr std::uint64_t kSecond = 10'000'000ULL;
inline constexpr std::uint64_t kTenth = kSecond / 10;
