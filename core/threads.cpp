/*
 * Runs work on a new thread that owns a heap copy of the function, freed by the thread's entry
 * when the work returns. Join waits for the end and drops the handle. Move assignment joins any
 * thread already held first.
 */
#include "threads.h"

#include <memory>
#include <utility>

namespace {

DWORD WINAPI threadMain(void* parameter) {
    std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(parameter));
    (*work)();
    return 0;
}

}  // namespace

Thread::Thread(std::function<void()> work) {
    auto owned = std::make_unique<std::function<void()>>(std::move(work));
    handle_ = ThreadHandle(CreateThread(nullptr, 0, &threadMain, owned.get(), 0, nullptr));
    // When CreateThread fails, owned frees the function here and handle_ stays empty, so started()
    // reports false.
    if (handle_) owned.release();  // the thread owns it now
}

Thread& Thread::operator=(Thread&& other) noexcept {
    if (this != &other) {
        join();
        handle_ = std::move(other.handle_);
    }
    return *this;
}

void Thread::join() {
    if (handle_) WaitForSingleObject(handle_.get(), INFINITE);
    handle_.reset();
}
