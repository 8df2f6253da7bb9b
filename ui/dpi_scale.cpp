#include "dpi_scale.h"

DpiScale DpiScale::ofSystem() {
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return DpiScale(dpi > 0 ? dpi : 96);
}

DpiScale DpiScale::fittedTo(int widthAt96, int heightAt96, int roomWidth, int roomHeight) const {
    constexpr int kSmallest = 24;  // a quarter of the design: below that nothing is legible anyway
    int dpi = dpi_;
    while (dpi > kSmallest && (MulDiv(widthAt96, dpi, 96) > roomWidth || MulDiv(heightAt96, dpi, 96) > roomHeight)) --dpi;
    return DpiScale(dpi);
}

HFONT controlFont(const DpiScale& scale, OwnedFont& owned) {
    auto stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    owned.reset();
    if (scale.dpi() == 96) return stock;
    // Not the stock font's own height: whether the system has already scaled that one
    // differs between systems, so the height comes from the 96 DPI design.
    LOGFONTA face{};
    if (!GetObjectA(stock, sizeof face, &face)) return stock;
    face.lfHeight = scale(kFontHeightAt96);
    face.lfWidth = 0;
    owned.reset(CreateFontIndirectA(&face));
    return owned ? owned.get() : stock;
}
