#pragma once
// Jobs done on several threads at once and taken back in the order they were handed in: the
// owner hands jobs ahead of the one it waits for, so that the threads always have work, and
// still takes the results one by one in its own order.
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

#include "slim_lock.h"
#include "threads.h"

template <class Job, class Result>
class OrderedWorkers {
public:
    // Does one job; stop is the owner's, for a job to end early (with a result all the same:
    // the owner may be waiting for it).
    using Work = std::function<Result(const Job& job, std::stop_token stop)>;

    OrderedWorkers(unsigned threads, std::stop_token stop, Work work) : stop_(stop), work_(std::move(work)) {
        for (unsigned i = 0; i < threads; ++i) {
            if (!threads_.emplace_back([this] { run(); }).started()) {
                close();  // a thread that could not start: the others must not wait forever
                return;
            }
        }
    }
    OrderedWorkers(const OrderedWorkers&) = delete;
    OrderedWorkers& operator=(const OrderedWorkers&) = delete;

    // A job under way ends (early when stopping); jobs not yet begun are dropped.
    ~OrderedWorkers() { close(); }

    // Whether every thread started; jobs are done only then.
    bool started() const { return !threads_.empty(); }

    // The job's number, for take.
    std::size_t submit(Job job) {
        std::lock_guard lock(mutex_);
        slots_.push_back(std::make_unique<Slot>(Slot{std::move(job), std::nullopt}));
        jobWaiting_.notifyOne();
        return slots_.size() - 1;
    }

    // The job's result, once done; each job is taken once.
    Result take(std::size_t id) {
        std::unique_lock lock(mutex_);
        resultKnown_.wait(lock, [&] { return slots_[id]->result.has_value(); });
        Result result = std::move(*slots_[id]->result);
        slots_[id].reset();
        return result;
    }

private:
    struct Slot {
        Job job;
        std::optional<Result> result;
    };

    void close() {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        jobWaiting_.notifyAll();
        threads_.clear();  // joins
    }

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            jobWaiting_.wait(lock, [&] { return closing_ || next_ < slots_.size(); });
            if (closing_) return;
            Slot& slot = *slots_[next_++];
            lock.unlock();
            Result result = work_(slot.job, stop_);
            lock.lock();
            slot.result = std::move(result);
            resultKnown_.notifyOne();  // only the owner waits for results
        }
    }

    std::stop_token stop_;
    Work work_;
    SlimLock mutex_;
    // Threads wait for jobs, the owner for results: each wakes one thread, not all.
    SlimCondition jobWaiting_, resultKnown_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::size_t next_ = 0;
    bool closing_ = false;         // the threads' own end, once the owner has what it needs
    std::vector<Thread> threads_;  // last: joined before the rest goes
};
