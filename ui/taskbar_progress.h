#pragma once
// The window's taskbar button showing how far a pass has come (ITaskbarList3). Where the
// shell offers no such object, every call does nothing. Used on the window thread only.
#include <windows.h>
#include <shobjidl.h>

#include <cstdint>
#include <memory>

class TaskbarProgress {
public:
    // Asks the shell for the object; again when the button is made anew (Explorer restarted).
    void attach(HWND window);
    // Lets the object go; before COM is shut down on this thread.
    void detach();

    // total 0: a pass whose end cannot be told (indeterminate); otherwise done of total.
    void show(std::uint64_t done, std::uint64_t total);
    void clear();

    // What the button was last told: TBPF_NOPROGRESS, TBPF_INDETERMINATE or TBPF_NORMAL with
    // the completed part in 1/10000.
    TBPFLAG state() const { return state_; }
    int permyriad() const { return permyriad_; }

private:
    struct Releaser {
        void operator()(IUnknown* object) const { object->Release(); }
    };

    void setState(TBPFLAG state);

    HWND window_ = nullptr;
    std::unique_ptr<ITaskbarList3, Releaser> list_;
    TBPFLAG state_ = TBPF_NOPROGRESS;
    int permyriad_ = -1;
};

// The message the shell sends a window once its taskbar button exists.
UINT taskbarButtonCreatedMessage();
