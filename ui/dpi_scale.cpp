#include "dpi_scale.h"

DpiScale DpiScale::ofSystem() {
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return DpiScale(dpi > 0 ? dpi : 96);
}

BYTE systemCharset() {
    UINT codePage = 0;
    GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                   reinterpret_cast<LPWSTR>(&codePage), sizeof codePage / sizeof(wchar_t));
    CHARSETINFO info{};
    if (!codePage || !TranslateCharsetInfo(reinterpret_cast<DWORD*>(UINT_PTR(codePage)), &info, TCI_SRCCODEPAGE)) {
        return DEFAULT_CHARSET;
    }
    return BYTE(info.ciCharset);
}

DpiScale DpiScale::fittedTo(int widthAt96, int heightAt96, int roomWidth, int roomHeight) const {
    constexpr int kSmallest = 24;  // a quarter of the design: below that nothing is legible anyway
    int dpi = dpi_;
    while (dpi > kSmallest && (MulDiv(widthAt96, dpi, 96) > roomWidth || MulDiv(heightAt96, dpi, 96) > roomHeight))
        --dpi;
    return DpiScale(dpi);
}

HFONT controlFont(const DpiScale& scale, OwnedFont& owned) {
    auto stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    owned.reset();
    LOGFONTA face{};
    if (!GetObjectA(stock, sizeof face, &face)) return stock;
    BYTE charset = systemCharset();
    if (charset == DEFAULT_CHARSET) charset = face.lfCharSet;
    if (scale.dpi() == 96 && charset == face.lfCharSet) return stock;
    // Not the stock font's own height: whether the system has already scaled that one
    // differs between systems, so the height comes from the 96 DPI design.
    face.lfHeight = scale(kFontHeightAt96);
    face.lfWidth = 0;
    face.lfCharSet = charset;
    owned.reset(CreateFontIndirectA(&face));
    return owned ? owned.get() : stock;
}
