/*
 * Notes and closes with OK each dialog that this thread activates while an object exists. The hook
 * is installed for the calling thread only, and the static callback finds its object through a
 * thread-local pointer. The lock lets another thread read texts() and lastShownAt() while boxes
 * are being answered.
 */
#include "message_box_answer.h"

#include <cstring>

namespace {

thread_local MessageBoxAnswer* answering = nullptr;

}  // namespace

MessageBoxAnswer::MessageBoxAnswer() {
    // The most recently built object on a thread is the one the callback answers for.
    answering = this;
    hook_ = SetWindowsHookExA(WH_CBT, &MessageBoxAnswer::onCbt, nullptr, GetCurrentThreadId());
}

MessageBoxAnswer::~MessageBoxAnswer() {
    if (hook_) UnhookWindowsHookEx(hook_);
    // A later object on this thread may have taken the pointer; only our own entry is cleared.
    if (answering == this) answering = nullptr;
}

std::vector<std::string> MessageBoxAnswer::texts() {
    std::lock_guard lock(mutex_);
    return texts_;
}

LONGLONG MessageBoxAnswer::lastShownAt() {
    std::lock_guard lock(mutex_);
    return lastShownAt_;
}

LRESULT CALLBACK MessageBoxAnswer::onCbt(int code, WPARAM wParam, LPARAM lParam) {
    MessageBoxAnswer* self = answering;
    if (code == HCBT_ACTIVATE && self) {
        HWND box = reinterpret_cast<HWND>(wParam);
        char className[16] = {};
        GetClassNameA(box, className, sizeof className);
        if (std::strcmp(className, "#32770") == 0) {
            LARGE_INTEGER now;
            QueryPerformanceCounter(&now);
            char text[4096] = {};
            // The text of the dialog control with id 0xFFFF is what is recorded for the box.
            GetWindowTextA(GetDlgItem(box, 0xFFFF), text, sizeof text);
            {
                std::lock_guard lock(self->mutex_);
                self->texts_.push_back(text);
                self->lastShownAt_ = now.QuadPart;
            }
            // Posted rather than sent, so the box closes after its activation has finished.
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        }
    }
    return CallNextHookEx(self ? self->hook_ : nullptr, code, wParam, lParam);
}
