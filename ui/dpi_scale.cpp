#include "dpi_scale.h"

DpiScale DpiScale::ofSystem() {
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return DpiScale(dpi > 0 ? dpi : 96);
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
