#pragma once
// The window services carried out on the real main window.
#include "window_services.h"

struct AppState;

class WindowBridge : public WindowServices {
public:
    explicit WindowBridge(AppState& app) : app_(app) {}

    std::string rootText(Side side) override;
    void setCountLabel(Side side, const std::string& text) override;
    void setTimerPeriod(PassTimer timer, int milliseconds) override;
    void setCaption(const std::string& text) override;
    void showMessage(const std::string& text) override;
    void setCellColour(Side list, int row, int column, Colour text, Colour back) override;
    void setCellColours(Side list, int firstRow, int count, int column, Colour text, Colour back) override;

private:
    AppState& app_;
};

inline constexpr const char* kMessageTitle = "信息：";
