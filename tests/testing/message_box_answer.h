#pragma once
// Answers the message boxes that the calling thread opens: each is noted and closed with OK
// as soon as it is activated. A hook on the thread, rather than another thread searching for
// the box, costs nothing while no box is open and leaves the Wine server to the program.
#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

#include "slim_lock.h"

class MessageBoxAnswer {
public:
    MessageBoxAnswer();
    ~MessageBoxAnswer();
    MessageBoxAnswer(const MessageBoxAnswer&) = delete;
    MessageBoxAnswer& operator=(const MessageBoxAnswer&) = delete;

    // The texts of the boxes answered so far, in order.
    std::vector<std::string> texts();
    // The performance-counter time at which the last box was activated; 0 before any.
    LONGLONG lastShownAt();

private:
    static LRESULT CALLBACK onCbt(int code, WPARAM wParam, LPARAM lParam);

    HHOOK hook_ = nullptr;
    SlimLock mutex_;
    std::vector<std::string> texts_;
    LONGLONG lastShownAt_ = 0;
};
