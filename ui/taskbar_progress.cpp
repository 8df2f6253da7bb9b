#include "taskbar_progress.h"

#include <algorithm>

UINT taskbarButtonCreatedMessage() {
    static const UINT message = RegisterWindowMessageA("TaskbarButtonCreated");
    return message;
}

void TaskbarProgress::attach(HWND window) {
    window_ = window;
    list_.reset();
    void* object = nullptr;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3, &object)) ||
        !object)
        return;
    list_.reset(static_cast<ITaskbarList3*>(object));
    if (FAILED(list_->HrInit())) list_.reset();
    // A button made anew starts empty: tell it again what it showed.
    TBPFLAG state = state_;
    state_ = TBPF_NOPROGRESS;
    if (state != TBPF_NOPROGRESS) setState(state);
}

void TaskbarProgress::detach() { list_.reset(); }

void TaskbarProgress::setState(TBPFLAG state) {
    if (state == state_) return;
    state_ = state;
    if (list_) list_->SetProgressState(window_, state);
}

void TaskbarProgress::show(std::uint64_t done, std::uint64_t total) {
    if (total == 0) {
        permyriad_ = -1;
        setState(TBPF_INDETERMINATE);
        return;
    }
    int part = int(std::min(done, total) * 10000 / total);
    setState(TBPF_NORMAL);
    if (part == permyriad_) return;
    permyriad_ = part;
    if (list_) list_->SetProgressValue(window_, ULONGLONG(part), 10000);
}

void TaskbarProgress::clear() {
    permyriad_ = -1;
    setState(TBPF_NOPROGRESS);
}
