/*
 * Makes a grey copy of an icon: it reads the pixels of the colour bitmap and the mask, computes
 * lighter grey ones in memory and builds a new icon from them and the old mask. A step that fails
 * leaves the result null, and the bitmaps taken from the icon are released at the end all the
 * same.
 */
#include "window_win32/disabled_picture_windows.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace sorvanek::window_win32 {
namespace {

// The bitmap's pixels as 32-bit BGRA rows from the top.
std::vector<std::uint32_t> pixelsOf(HDC dc, HBITMAP bitmap, int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height asks for the top row first.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Fewer rows than asked for count as a failure, which the caller sees as an empty vector.
    if (GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS) != height) {
        pixels.clear();
    }
    return pixels;
}

}  // namespace

HICON disabledPicture(HICON picture) {
    ICONINFO icon{};
    // GetIconInfo makes copies of both bitmaps, which this function then has to delete.
    if (picture == nullptr || !GetIconInfo(picture, &icon)) return nullptr;
    HICON disabled = nullptr;
    BITMAP shape{};
    // A black and white icon has no colour bitmap and ends in null.
    if (icon.hbmColor != nullptr && GetObjectW(icon.hbmColor, sizeof shape, &shape) != 0) {
        const int width = shape.bmWidth;
        const int height = shape.bmHeight;
        const HDC screen = GetDC(nullptr);
        std::vector<std::uint32_t> pixels = pixelsOf(screen, icon.hbmColor, width, height);
        const std::vector<std::uint32_t> mask = pixelsOf(screen, icon.hbmMask, width, height);
        // An icon of 16 or 256 colours has no alpha channel: its mask says
        // what is transparent.
        const bool alpha = std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p >> 24) != 0; });
        // Equal sizes let one index serve both pixel arrays.
        if (!pixels.empty() && mask.size() == pixels.size()) {
            for (std::size_t i = 0; i < pixels.size(); ++i) {
                const std::uint32_t p = pixels[i];
                // A white mask pixel is transparent, a black one opaque.
                const std::uint32_t opacity = alpha ? p >> 24 : ((mask[i] & 0xFFFFFF) != 0 ? 0 : 255);
                const std::uint32_t red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, blue = p & 0xFF;
                // The weights add up to 1000, so white stays 255.
                const std::uint32_t grey = (red * 299 + green * 587 + blue * 114) / 1000;
                // Lighter, as on a button face; premultiplied by the opacity.
                const std::uint32_t light = (128 + grey / 2) * opacity / 255;
                // Opaque pure red has grey 76 and becomes 128 + 38 = 166; at opacity 128 that is
                // stored as 83.
                pixels[i] = (opacity << 24) | (light << 16) | (light << 8) | light;
            }
            BITMAPV5HEADER header{};
            header.bV5Size = sizeof header;
            header.bV5Width = width;
            header.bV5Height = -height;
            header.bV5Planes = 1;
            header.bV5BitCount = 32;
            // The masks name the place of each channel, alpha included.
            header.bV5Compression = BI_BITFIELDS;
            header.bV5RedMask = 0x00FF0000;
            header.bV5GreenMask = 0x0000FF00;
            header.bV5BlueMask = 0x000000FF;
            header.bV5AlphaMask = 0xFF000000;
            void* bits = nullptr;
            const HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                                    &bits, nullptr, 0);
            if (colour != nullptr && bits != nullptr) {
                // Rows of 32-bit pixels have no padding, so one copy fits.
                std::copy(pixels.begin(), pixels.end(), static_cast<std::uint32_t*>(bits));
                ICONINFO grey{TRUE, 0, 0, icon.hbmMask, colour};
                // The icon gets copies of both bitmaps, so they can be deleted below.
                disabled = CreateIconIndirect(&grey);
            }
            if (colour != nullptr) DeleteObject(colour);
        }
        ReleaseDC(nullptr, screen);
    }
    if (icon.hbmColor != nullptr) DeleteObject(icon.hbmColor);
    if (icon.hbmMask != nullptr) DeleteObject(icon.hbmMask);
    return disabled;
}

}  // namespace sorvanek::window_win32
