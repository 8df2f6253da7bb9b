#pragma once
// One way to start a thread, for the passes and the window alike. A start the system refuses
// is an answer (started() is false) that the starter reports in its own terms, never an
// exception crossing layers. As with std::jthread, the owner waits for the thread's end when
// the Thread goes.
#include <windows.h>

#include <functional>

#include "win_handles.h"

class Thread {
public:
    Thread() = default;
    explicit Thread(std::function<void()> work);
    Thread(Thread&&) noexcept = default;
    Thread& operator=(Thread&& other) noexcept;
    ~Thread() { join(); }

    bool started() const { return bool(handle_); }
    // For a wait that serves the window's messages meanwhile.
    HANDLE handle() const { return handle_.get(); }
    // Waits for the end; nothing to wait for when the thread never started.
    void join();

private:
    ThreadHandle handle_;
};
