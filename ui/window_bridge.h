#pragma once
// The window services carried out on the real main window.
#include <mutex>
#include <string>

#include "slim_lock.h"
#include "user_texts.h"
#include "window_services.h"

class MainWindow;

class WindowBridge : public WindowServices {
public:
    explicit WindowBridge(MainWindow& app) : app_(app) {}

    std::string rootText(Side side) override;
    void setCountLabel(Side side, const std::string& text) override;
    void setTimerPeriod(PassTimer timer, int milliseconds) override;
    void setCaption(const std::string& text) override;
    void showMessage(const std::string& text) override;
    void setCellColour(Side list, int row, int column, Colour text, Colour back) override;
    void setCellColours(Side list, int firstRow, int count, int column, Colour text, Colour back) override;

    // Root texts as a worker reads them: taken from the edit boxes when a pass starts and
    // kept current by each edit of a box, so that a worker reads them without waiting for
    // the window thread. Both called on the window thread.
    void refreshRoots();
    void rootEdited(Side side);

private:
    MainWindow& app_;
    SlimLock rootGuard_;  // read by the copy pass for every row
    std::string roots_[2];
};
