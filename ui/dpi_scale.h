#pragma once
// The layout's figures are pixels at 96 DPI. The window declares itself DPI aware and scales
// every figure and its font to the system DPI, so that at 150 % it is drawn sharp at the size
// Windows would otherwise have stretched it to.
#include <windows.h>

#include <memory>
#include <type_traits>

class DpiScale {
public:
    explicit DpiScale(int dpi) : dpi_(dpi) {}
    static DpiScale ofSystem();  // LOGPIXELSY of the screen

    int dpi() const { return dpi_; }
    int operator()(int pixelsAt96) const { return MulDiv(pixelsAt96, dpi_, 96); }

private:
    int dpi_;
};

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
using OwnedFont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;

// The controls' font is the stock GUI font, 12 pixels high at 96 DPI under code page 936.
inline constexpr int kFontHeightAt96 = -12;

// The character set of the system's code page (GB2312 for 936), whatever code page the
// process runs in.
BYTE systemCharset();

// The font for the scale. At 96 DPI it is the stock font itself and owned stays empty; at
// any other DPI a font of the stock font's face at the scaled height, which owned keeps.
// Where the stock font is made for another character set than the system's (Wine makes it
// for the process's code page, a Western one under UTF-8), the font is made for the system's
// as well, at the design's height, so that the window's texts are drawn as under 936.
HFONT controlFont(const DpiScale& scale, OwnedFont& owned);
