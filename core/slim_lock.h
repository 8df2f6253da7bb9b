#pragma once
// A lock and a condition of the system's slim kind. Under Wine they wait in the kernel
// directly, where the C++ library's (MinGW's POSIX threads) make a round trip to the Wine
// server on each wait and wake, a server that the passes' file operations already keep busy.
#include <windows.h>

#include <mutex>

class SlimLock {
public:
    SlimLock() = default;
    SlimLock(const SlimLock&) = delete;
    SlimLock& operator=(const SlimLock&) = delete;

    void lock() { AcquireSRWLockExclusive(&lock_); }
    bool try_lock() { return TryAcquireSRWLockExclusive(&lock_) != 0; }
    void unlock() { ReleaseSRWLockExclusive(&lock_); }
    SRWLOCK* native() { return &lock_; }

private:
    SRWLOCK lock_ = SRWLOCK_INIT;
};

class SlimCondition {
public:
    SlimCondition() = default;
    SlimCondition(const SlimCondition&) = delete;
    SlimCondition& operator=(const SlimCondition&) = delete;

    // Waits, the lock released meanwhile, until ready() holds.
    template <class Ready>
    void wait(std::unique_lock<SlimLock>& held, Ready ready) {
        while (!ready()) SleepConditionVariableSRW(&condition_, held.mutex()->native(), INFINITE, 0);
    }
    void notifyOne() { WakeConditionVariable(&condition_); }
    void notifyAll() { WakeAllConditionVariable(&condition_); }

private:
    CONDITION_VARIABLE condition_ = CONDITION_VARIABLE_INIT;
};
