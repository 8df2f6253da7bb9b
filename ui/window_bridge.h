#pragma once
// The window services carried out on the real main window.
#include <mutex>
#include <stop_token>
#include <string>

#include "control_ids.h"
#include "controls.h"
#include "slim_lock.h"
#include "user_texts.h"
#include "window_services.h"

class WindowBridge : public WindowServices {
public:
    // closing: once stopped, no message box opens any more.
    WindowBridge(const Controls& controls, std::stop_token closing)
        : controls_(controls), closing_(std::move(closing)) {}

    std::string rootText(Side side) override;
    void setCountLabel(Side side, const std::string& text) override;
    void setTimerPeriod(PassTimer timer, int milliseconds) override;
    void setCaption(const std::string& text) override;
    void showMessage(const std::string& text) override;

    // Root texts as a worker reads them: taken from the edit boxes when a pass starts and
    // kept current by each edit of a box, so that a worker reads them without waiting for
    // the window thread. Both called on the window thread.
    void refreshRoots();
    void rootEdited(Side side);

    // The period a caption timer runs at now; 0 when stopped.
    int timerPeriod(TimerId timer) const { return timerPeriod_[timer]; }

private:
    const Controls& controls_;
    std::stop_token closing_;
    int timerPeriod_[3] = {0, 0, 0};  // by TimerId
    SlimLock rootGuard_;              // read by the copy pass for every row
    std::string roots_[2];
};
