#pragma once
// What the passes need of the window beyond its two lists. Each call is complete when it
// returns, whichever thread makes it.
#include <string>

#include "result_list.h"

enum class PassTimer { compare, copy };  // 时钟1 and 时钟2

class WindowServices {
public:
    virtual ~WindowServices() = default;

    // The root folder text of the side's edit box, as typed.
    virtual std::string rootText(Side side) = 0;
    virtual void setCountLabel(Side side, const std::string& text) = 0;
    // 0 or less stops the timer; another positive period restarts it; the current period
    // again changes nothing.
    virtual void setTimerPeriod(PassTimer timer, int milliseconds) = 0;
    virtual void setCaption(const std::string& text) = 0;
    // The closing message of a pass; returns once the user has closed it.
    virtual void showMessage(const std::string& text) = 0;
};
