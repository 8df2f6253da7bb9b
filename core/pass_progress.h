#pragma once
// How far a running pass has come, for the window to show now and then: written by the
// pass's threads, read by the window's timer, so nothing waits on anyone.
#include <atomic>
#include <cstdint>

struct PassProgress {
    // total 0: how far cannot be told (a scan); otherwise done of total (rows, bytes).
    std::atomic<std::uint64_t> done{0};
    std::atomic<std::uint64_t> total{0};

    void reset() {
        total.store(0, std::memory_order_relaxed);
        done.store(0, std::memory_order_relaxed);
    }
    void begin(std::uint64_t all) {
        done.store(0, std::memory_order_relaxed);
        total.store(all, std::memory_order_relaxed);
    }
    void add(std::uint64_t amount) { done.fetch_add(amount, std::memory_order_relaxed); }
};
